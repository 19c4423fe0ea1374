/*
 * Converts the speaker-line part of a project between JSON and a CircuitPlan, and answers lookups
 * on the plan. from_project() copies the keys listed in keys() into a plain object and hands it to
 * from_keys(), which starts from a default plan and overwrites just what it can read. The *_json()
 * functions give the values to store back. Channel names are resolved by position in the amplifier
 * list, and circuits are told apart by name.
 */
#include "core/circuits/circuit_plan.h"

#include "core/circuits/amplifier_choice.h"
#include "core/persistence/project_document.h"
#include "core/plotter/json_fields.h"

#include <cmath>

namespace divuzez {

namespace {

QString text_of(const Json& object, const char* key) {
    return json_fields::text_or(object, key, QString());
}

} // namespace

// Writes empty fields too, so the object has the same five keys whatever the circuit holds.
Json Circuit::to_json() const {
    Json object = Json::object();
    object["name"] = name.toStdString();
    object["zone_id"] = zone_id.toStdString();
    Json ids = Json::array();
    for (const QString& id : speakers)
        ids.push_back(id.toStdString());
    object["speakers"] = std::move(ids);
    object["channel"] = channel.toStdString();
    object["gauge"] = gauge.toStdString();
    return object;
}

std::optional<Circuit> Circuit::from_json(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    Circuit circuit;
    circuit.name = text_of(value, "name");
    // The name is the one required field, since find() and the speaker labels depend on it. Other
    // missing fields just stay empty.
    if (circuit.name.isEmpty())
        return std::nullopt;
    circuit.zone_id = text_of(value, "zone_id");
    if (const auto ids = value.find("speakers"); ids != value.end() && ids->is_array()) {
        for (const Json& id : *ids) {
            // An entry that is not a string is dropped without losing the rest of the circuit.
            if (id.is_string())
                circuit.speakers << QString::fromStdString(id.get<std::string>());
        }
    }
    circuit.channel = text_of(value, "channel");
    circuit.gauge = text_of(value, "gauge");
    return circuit;
}

const std::vector<std::string>& CircuitPlan::keys() {
    // from_project() copies just these keys, so a new key read in from_keys() must be listed here
    // as well or it will not arrive.
    static const std::vector<std::string> KEYS{"line_voltage", "head_end", "drop_length_ft",
                                               "circuits", "amplifiers"};
    return KEYS;
}

CircuitPlan CircuitPlan::from_keys(const Json& project) {
    CircuitPlan plan;
    if (!project.is_object())
        return plan;
    // An absent voltage compares unequal to 100, so it and any other number leave the line at 70
    // V.
    if (json_fields::number(project, "line_voltage") == 100.0)
        plan.line = LineVoltage::V100;
    if (const auto head = project.find("head_end"); head != project.end())
        plan.head_end = json_fields::as_point(*head);
    // Zero is a valid drop; a negative one is ignored and the default of 3 ft stays.
    if (const std::optional<double> drop = json_fields::number(project, "drop_length_ft");
        drop && *drop >= 0.0)
        plan.drop_ft = *drop;
    if (const auto list = project.find("circuits"); list != project.end() && list->is_array()) {
        for (const Json& entry : *list) {
            if (std::optional<Circuit> circuit = Circuit::from_json(entry))
                plan.circuits.push_back(std::move(*circuit));
        }
    }
    if (const auto list = project.find("amplifiers"); list != project.end() && list->is_array()) {
        for (const Json& entry : *list) {
            if (std::optional<Amplifier> amplifier = Amplifier::from_json(entry))
                plan.amplifiers.push_back(std::move(*amplifier));
        }
    }
    return plan;
}

CircuitPlan CircuitPlan::from_project(const ProjectDocument& project) {
    Json keys = Json::object();
    for (const std::string& key : CircuitPlan::keys()) {
        if (project.contains(key))
            keys[key] = project.value(key);
    }
    return from_keys(keys);
}

Json CircuitPlan::line_voltage_json(LineVoltage line) {
    return line == LineVoltage::V70 ? 70 : 100;
}

Json CircuitPlan::head_end_json(QPointF point) {
    return json_fields::point_array(point.x(), point.y());
}

Json CircuitPlan::circuits_json() const {
    Json list = Json::array();
    for (const Circuit& circuit : circuits)
        list.push_back(circuit.to_json());
    return list;
}

Json CircuitPlan::amplifiers_json() const {
    Json list = Json::array();
    for (const Amplifier& amplifier : amplifiers)
        list.push_back(amplifier.to_json());
    return list;
}

// The pointer leads into `circuits`, so adding or removing circuits can invalidate it. With
// duplicate names the first one wins.
const Circuit* CircuitPlan::find(const QString& name) const {
    for (const Circuit& circuit : circuits) {
        if (circuit.name == name)
            return &circuit;
    }
    return nullptr;
}

const Circuit* CircuitPlan::circuit_of(const QString& zone_id, const QString& speaker_id) const {
    for (const Circuit& circuit : circuits) {
        // Speaker ids belong to a zone, so the id alone could match a circuit of another zone.
        if (circuit.zone_id == zone_id && circuit.speakers.contains(speaker_id))
            return &circuit;
    }
    return nullptr;
}

std::optional<double> CircuitPlan::channel_watts(const QString& channel) const {
    const std::optional<ChannelSlot> slot = parse_channel_name(channel);
    if (!slot || slot->unit > int(amplifiers.size()))
        return std::nullopt;
    // Units count from 1: "Amp 2" is amplifiers[1]. Reordering the list therefore changes which
    // unit a stored channel name means.
    const Amplifier& amplifier = amplifiers[size_t(slot->unit - 1)];
    if (slot->channel > amplifier.channels)
        return std::nullopt;
    return amplifier.channel_watts(line);
}

QString CircuitPlan::unused_name() const {
    // Ends after at most one try more than there are circuits. Gaps are filled first: with A and C
    // taken, the result is B.
    for (int index = 0;; ++index) {
        const QString name = circuit_name(index);
        if (find(name) == nullptr)
            return name;
    }
}

QString circuit_name(int index) {
    QString name;
    // Base 26 without a zero digit, last letter first, hence the n - 1. Index 27 gives n = 28: 27
    // % 26 = 1 is B, then n = 27 / 26 = 1 is A, making "AB".
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

} // namespace divuzez
