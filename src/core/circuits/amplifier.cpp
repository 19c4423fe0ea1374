/*
 * Reads and writes amplifier models as JSON and turns a line level into its voltage and label.
 * from_json takes the same five keys that to_json writes and checks them, so a model it returns
 * has a name, 1 to 64 channels and power at one voltage or both.
 */
#include "core/circuits/amplifier.h"

#include "core/plotter/json_fields.h"

#include <cmath>

namespace divuzez {

double line_volts(LineVoltage line) {
    return line == LineVoltage::V70 ? 70.7 : 100.0;
}

QString line_voltage_label(LineVoltage line) {
    return line == LineVoltage::V70 ? QStringLiteral("70 V") : QStringLiteral("100 V");
}

QString Amplifier::key() const {
    return manufacturer + "_" + name;
}

Json Amplifier::to_json() const {
    Json object = Json::object();
    object["name"] = name.toStdString();
    object["manufacturer"] = manufacturer.toStdString();
    object["channels"] = channels;
    object["watts_per_channel_70v"] = watts_70v;
    object["watts_per_channel_100v"] = watts_100v;
    return object;
}

std::optional<Amplifier> Amplifier::from_json(const Json& object, QString* error) {
    // The reason is written only on failure; after a success *error still holds what the caller
    // put there.
    const auto fail = [&](const QString& reason) -> std::optional<Amplifier> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!object.is_object())
        return fail("an amplifier is not a JSON object");
    Amplifier amplifier;
    const auto name = object.find("name");
    if (name == object.end() || !name->is_string() || name->get<std::string>().empty())
        return fail("the amplifier has no name");
    amplifier.name = QString::fromStdString(name->get<std::string>());
    amplifier.manufacturer = json_fields::text_or(object, "manufacturer", amplifier.manufacturer);
    const std::optional<double> channels = json_fields::number(object, "channels");
    // Checked as a double, so 2.5 is refused instead of being cut to 2, and the range is known
    // before the cast to int.
    if (!channels || *channels < 1.0 || *channels > 64.0 || std::floor(*channels) != *channels)
        return fail("'channels' must be a whole number from 1 to 64");
    amplifier.channels = static_cast<int>(*channels);
    amplifier.watts_70v = json_fields::number_or(object, "watts_per_channel_70v", 0.0);
    amplifier.watts_100v = json_fields::number_or(object, "watts_per_channel_100v", 0.0);
    // One rating may be zero: 250 W at 70 V with 0 W at 100 V passes, and choose_amplifiers leaves
    // that model out on a 100 V line. A negative rating fails even beside a positive one.
    if (amplifier.watts_70v < 0.0 || amplifier.watts_100v < 0.0 ||
        (amplifier.watts_70v == 0.0 && amplifier.watts_100v == 0.0))
        return fail("the amplifier needs a positive power per channel at 70 V or 100 V");
    return amplifier;
}

} // namespace divuzez
