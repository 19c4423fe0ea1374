#include "core/circuits/amplifier_choice.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <numeric>

namespace divuzez {

namespace {

// The set search looks at this many candidate sets at most; beyond that
// (hundreds of circuits) the set is filled greedily with the model that
// carries the most.
constexpr long MAX_CANDIDATES = 20000;

struct Model {
    int index = 0;
    int channels = 0;
    double watts = 0.0; // per channel at the line voltage
};

// Whether channels of these models (count per model) carry the needs
// (sorted largest first): the k-th largest need must fit the k-th largest
// channel, which is also sufficient.
bool carries(const std::vector<Model>& models, const std::vector<int>& counts,
             const std::vector<double>& needs) {
    std::vector<double> channels;
    for (size_t m = 0; m < models.size(); ++m)
        channels.insert(channels.end(), size_t(counts[m] * models[m].channels), models[m].watts);
    if (channels.size() < needs.size())
        return false;
    std::sort(channels.begin(), channels.end(), std::greater<>());
    for (size_t k = 0; k < needs.size(); ++k) {
        if (needs[k] > channels[k])
            return false;
    }
    return true;
}

double rated(const std::vector<Model>& models, const std::vector<int>& counts) {
    double total = 0.0;
    for (size_t m = 0; m < models.size(); ++m)
        total += counts[m] * models[m].channels * models[m].watts;
    return total;
}

// The cheapest set of exactly `units` units that carries the needs, if
// any; `budget` counts down the candidates looked at.
std::optional<std::vector<int>> best_set(const std::vector<Model>& models,
                                         const std::vector<double>& needs, int units,
                                         long& budget) {
    std::optional<std::vector<int>> best;
    double best_rated = 0.0;
    std::vector<int> counts(models.size(), 0);
    std::function<void(size_t, int)> walk = [&](size_t m, int left) {
        if (budget <= 0)
            return;
        if (m + 1 == models.size()) {
            counts[m] = left;
            --budget;
            if (carries(models, counts, needs)) {
                const double total = rated(models, counts);
                if (!best || total < best_rated) {
                    best = counts;
                    best_rated = total;
                }
            }
            counts[m] = 0;
            return;
        }
        for (int take = left; take >= 0; --take) {
            counts[m] = take;
            walk(m + 1, left - take);
        }
        counts[m] = 0;
    };
    walk(0, units);
    return best;
}

std::vector<int> greedy_set(const std::vector<Model>& models, const std::vector<double>& needs) {
    // The model with the most power in total that carries the largest need.
    const auto biggest =
        std::max_element(models.begin(), models.end(), [](const Model& a, const Model& b) {
            return a.channels * a.watts < b.channels * b.watts;
        });
    std::vector<int> counts(models.size(), 0);
    while (!carries(models, counts, needs))
        ++counts[size_t(biggest - models.begin())];
    return counts;
}

} // namespace

QString channel_name(const ChannelSlot& slot) {
    return QString("Amp %1 Ch %2").arg(slot.unit).arg(slot.channel);
}

std::optional<ChannelSlot> parse_channel_name(const QString& name) {
    static const QRegularExpression PATTERN(
        QStringLiteral("^Amp ([1-9]\\d{0,3}) Ch ([1-9]\\d{0,3})$"));
    const QRegularExpressionMatch match = PATTERN.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return ChannelSlot{match.captured(1).toInt(), match.captured(2).toInt(), 0.0};
}

AmplifierChoice choose_amplifiers(const std::vector<Amplifier>& library,
                                  const std::vector<double>& loads_w, LineVoltage line) {
    AmplifierChoice choice;
    choice.channels.resize(loads_w.size());
    std::vector<Model> models;
    double largest = 0.0;
    for (size_t i = 0; i < library.size(); ++i) {
        const double watts = library[i].channel_watts(line);
        if (watts > 0.0 && library[i].channels > 0) {
            models.push_back({int(i), library[i].channels, watts});
            largest = std::max(largest, watts);
        }
    }
    // Each circuit needs a channel rated at its load over the allowed share.
    std::vector<size_t> order;
    std::vector<double> needs;
    for (size_t c = 0; c < loads_w.size(); ++c) {
        const double need = std::max(loads_w[c], 0.0) / MAX_CHANNEL_LOAD;
        if (need <= largest && !models.empty())
            order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return loads_w[a] > loads_w[b]; });
    for (const size_t c : order)
        needs.push_back(std::max(loads_w[c], 0.0) / MAX_CHANNEL_LOAD);
    choice.covers_all = order.size() == loads_w.size();
    if (needs.empty())
        return choice;

    int most_channels = 0;
    for (const Model& model : models)
        most_channels = std::max(most_channels, model.channels);
    long budget = MAX_CANDIDATES;
    std::optional<std::vector<int>> counts;
    for (int units = int((needs.size() + size_t(most_channels) - 1) / size_t(most_channels));
         !counts && budget > 0; ++units)
        counts = best_set(models, needs, units, budget);
    if (!counts)
        counts = greedy_set(models, needs);

    // Units in library order; channels handed out smallest-that-fits.
    std::vector<ChannelSlot> free;
    for (size_t m = 0; m < models.size(); ++m) {
        for (int copy = 0; copy < (*counts)[m]; ++copy) {
            choice.units.push_back(library[size_t(models[m].index)]);
            const int unit = int(choice.units.size());
            for (int ch = 1; ch <= models[m].channels; ++ch)
                free.push_back({unit, ch, models[m].watts});
        }
    }
    std::stable_sort(free.begin(), free.end(),
                     [](const ChannelSlot& a, const ChannelSlot& b) { return a.watts < b.watts; });
    for (size_t k = 0; k < order.size(); ++k) {
        const auto slot = std::find_if(free.begin(), free.end(),
                                       [&](const ChannelSlot& s) { return s.watts >= needs[k]; });
        if (slot == free.end()) {
            choice.covers_all = false;
            continue;
        }
        choice.channels[order[k]] = *slot;
        free.erase(slot);
    }
    return choice;
}

} // namespace divuzez
