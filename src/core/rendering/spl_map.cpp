#include "core/rendering/spl_map.h"

#include "core/geometry/geometry_utils.h"
#include "core/support/logger.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <system_error>
#include <thread>

namespace divuzez {

namespace {

const Logger& logger() {
    static const Logger log = get_logger("spl_map");
    return log;
}

// Samples along one side of a tile.
constexpr size_t TILE_SAMPLES = 8;
// Speakers closer to a tile than this many tile diagonals are summed exactly
// at each of its samples. Only speed depends on it: the tolerance check
// decides whether the far part may be shared.
constexpr double NEAR_DIAGONALS = 6.0;
constexpr double LN10_OVER_10 = std::numbers::ln10 / 10.0;
constexpr double SQUARE_METRES_PER_SQUARE_FOOT = SPL_FEET_TO_METRES * SPL_FEET_TO_METRES;
constexpr double MIN_DISTANCE_SQUARED_M2 = SPL_MIN_DISTANCE_M * SPL_MIN_DISTANCE_M;

// A source with everything that does not depend on the sample worked out once.
struct PreparedSource {
    double x = 0.0;
    double y = 0.0;
    double drop = 0.0;
    double drop_squared = 0.0;
    // 10^((sensitivity + 10 log10 power) / 10): the on-axis power at 1 m.
    double gain = 0.0;
    // The off-axis loss -6 (2 theta / dispersion)^2 dB with theta in degrees,
    // rewritten as -loss_per_rad2 * theta^2 with theta in radians.
    double loss_per_rad2 = 0.0;
};

PreparedSource prepare(const SplSource& source) {
    const double per_radian = 2.0 * (180.0 / std::numbers::pi) / source.dispersion_deg;
    return {source.x_ft,
            source.y_ft,
            source.drop_ft,
            source.drop_ft * source.drop_ft,
            std::pow(10.0, (source.sensitivity_db + 10.0 * std::log10(source.power_w)) / 10.0),
            6.0 * per_radian * per_radian};
}

// 10^(L / 10) of `spl_source_level` at a squared horizontal distance, without
// the logarithms. It never grows with the distance: both the spreading loss
// and the off-axis angle grow with it.
double power_at(const PreparedSource& s, double r_squared) {
    const double distance_squared = std::max(
        (r_squared + s.drop_squared) * SQUARE_METRES_PER_SQUARE_FOOT, MIN_DISTANCE_SQUARED_M2);
    const double theta = std::atan2(std::sqrt(r_squared), s.drop);
    const double loss_db = std::max(-s.loss_per_rad2 * theta * theta, -SPL_MAX_OFF_AXIS_LOSS_DB);
    return s.gain * std::exp(loss_db * LN10_OVER_10) / distance_squared;
}

double squared(double v) {
    return v * v;
}

class TileWorker {
public:
    TileWorker(const SplScene& scene, const std::vector<PreparedSource>& sources, SplMap& map)
        : scene_(scene), sources_(sources), map_(map) {}

    void run_tile_row(size_t tile_row) {
        const size_t r0 = tile_row * TILE_SAMPLES;
        const size_t r1 = std::min(r0 + TILE_SAMPLES, scene_.rows);
        for (size_t c0 = 0; c0 < scene_.columns; c0 += TILE_SAMPLES)
            run_tile(c0, std::min(c0 + TILE_SAMPLES, scene_.columns), r0, r1);
    }

private:
    bool any_inside(size_t c0, size_t c1, size_t r0, size_t r1) const {
        for (size_t row = r0; row < r1; ++row) {
            const auto first =
                map_.inside.begin() + static_cast<std::ptrdiff_t>(row * map_.columns);
            if (std::any_of(first + static_cast<std::ptrdiff_t>(c0),
                            first + static_cast<std::ptrdiff_t>(c1), [](uint8_t f) { return f; }))
                return true;
        }
        return false;
    }

    void run_tile(size_t c0, size_t c1, size_t r0, size_t r1) {
        if (!any_inside(c0, c1, r0, r1))
            return;
        const double x0 = scene_.sample_x(c0);
        const double x1 = scene_.sample_x(c1 - 1);
        const double y0 = scene_.sample_y(r0);
        const double y1 = scene_.sample_y(r1 - 1);
        const double reach =
            NEAR_DIAGONALS * std::max(std::hypot(x1 - x0, y1 - y0), scene_.resolution_ft);
        const double reach_squared = reach * reach;

        near_.clear();
        double far_high = 0.0;
        double far_low = 0.0;
        for (const PreparedSource& s : sources_) {
            const double nearest = squared(std::max({x0 - s.x, 0.0, s.x - x1})) +
                                   squared(std::max({y0 - s.y, 0.0, s.y - y1}));
            if (nearest < reach_squared) {
                near_.push_back(&s);
                continue;
            }
            const double farthest = squared(std::max(std::abs(s.x - x0), std::abs(s.x - x1))) +
                                    squared(std::max(std::abs(s.y - y0), std::abs(s.y - y1)));
            far_high += power_at(s, nearest);
            far_low += power_at(s, farthest);
        }
        const double far_middle = 0.5 * (far_high + far_low);
        const double far_half_width = 0.5 * (far_high - far_low);

        for (size_t row = r0; row < r1; ++row) {
            const double y = scene_.sample_y(row);
            for (size_t column = c0; column < c1; ++column) {
                const size_t index = row * map_.columns + column;
                if (!map_.inside[index])
                    continue;
                const double x = scene_.sample_x(column);
                double near_power = 0.0;
                for (const PreparedSource* s : near_)
                    near_power += power_at(*s, squared(x - s->x) + squared(y - s->y));
                // near_power + far_low is a lower bound of the exact sum, so
                // this keeps the relative error within the tolerance.
                double power = near_power + far_middle;
                if (far_half_width > SPL_MAP_POWER_TOLERANCE * (near_power + far_low))
                    power = exact_power(x, y);
                map_.levels_db[index] = 10.0 * std::log10(power);
            }
        }
    }

    double exact_power(double x, double y) const {
        double power = 0.0;
        for (const PreparedSource& s : sources_)
            power += power_at(s, squared(x - s.x) + squared(y - s.y));
        return power;
    }

    const SplScene& scene_;
    const std::vector<PreparedSource>& sources_;
    SplMap& map_;
    std::vector<const PreparedSource*> near_;
};

} // namespace

std::vector<uint8_t> spl_inside_samples(const SplScene& scene) {
    std::vector<uint8_t> inside(scene.columns * scene.rows, 0);
    for (size_t row = 0; row < scene.rows; ++row) {
        for (size_t column = 0; column < scene.columns; ++column) {
            const QPointF centre(scene.sample_x(column), scene.sample_y(row));
            inside[row * scene.columns + column] =
                point_inside_polygon(centre, scene.outline_ft) ? 1 : 0;
        }
    }
    return inside;
}

SplMap compute_spl_map(const SplScene& scene, unsigned threads) {
    SplMap map;
    map.columns = scene.columns;
    map.rows = scene.rows;
    map.inside = spl_inside_samples(scene);
    map.levels_db.assign(map.inside.size(), 0.0);

    std::vector<PreparedSource> sources;
    sources.reserve(scene.sources.size());
    for (const SplSource& source : scene.sources)
        sources.push_back(prepare(source));

    // Workers take tile rows in turn; every tile is computed the same way
    // whichever worker takes it.
    const size_t tile_rows = (scene.rows + TILE_SAMPLES - 1) / TILE_SAMPLES;
    std::atomic<size_t> next_tile_row{0};
    const auto work = [&]() {
        TileWorker worker(scene, sources, map);
        for (size_t row = next_tile_row++; row < tile_rows; row = next_tile_row++)
            worker.run_tile_row(row);
    };
    const unsigned wanted =
        threads > 0 ? threads : std::max(1U, std::thread::hardware_concurrency());
    const size_t helpers = std::min<size_t>(wanted - 1, tile_rows > 0 ? tile_rows - 1 : 0);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error& e) {
            // Fewer workers only make the map slower, never different.
            LOG_WARNING(logger(), "Could not start a map worker thread: {}", e.what());
            break;
        }
    }
    work();
    for (std::thread& thread : pool)
        thread.join();
    return map;
}

} // namespace divuzez
