#pragma once

// Shared set-up of the zones editor tests: a storage and project manager in
// the test home, a zones view sized like a real window, and zone records.

#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/floorplan/background_manager.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/storage.h"
#include "core/zones/zone_record.h"
#include "support/test_env.h"
#include "ui/zones/zones_canvas.h"
#include "ui/zones/zones_view.h"

#include <QDir>
#include <memory>

namespace divuzez::test {

struct ZonesFixture {
    ZonesFixture() {
        QDir(QDir::homePath() + QStringLiteral("/.Zariduvi")).removeRecursively();
        storage = std::make_unique<Storage>();
        manager = std::make_unique<ProjectManager>(*storage);
        view = std::make_unique<ZonesView>(*manager);
        view->resize(1000, 760);
        view->show();
    }
    ZonesCanvas& canvas() const { return view->canvas(); }
    ScaleManager& scale() const { return manager->get_scale_manager(); }
    DesignDocument& design() const { return manager->design(); }

    // Opens a design holding `zones` (the records themselves, not copies)
    // on the design's floor plan, with an empty history.
    void set_zones(QList<ZoneRecord> zones) {
        const std::optional<QString> plan_path = design().floor_plan_path();
        const std::shared_ptr<const FloorPlan> plan = design().floor_plan();
        project.set_zones_data(ZonesData(scale().get_scale_factor(), plan_path, std::move(zones)));
        design().open(&project, plan);
    }

    // Loads the floor plan at `path` into the design as a user would.
    bool load_plan(const QString& path) {
        FloorPlan::Loaded loaded = FloorPlan::load(path);
        if (!loaded.plan)
            return false;
        if (!design().is_open())
            design().open(&project);
        design().set_floor_plan(path, std::move(loaded.plan));
        return true;
    }

    ProjectDocument project;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<ProjectManager> manager;
    std::unique_ptr<ZonesView> view;
};

// A drawn-style zone with the given outline.
inline ZoneRecord zone_with(const QPolygonF& outline, const QString& name = QString()) {
    ZoneRecord zone;
    if (!name.isEmpty()) {
        zone.set("name", name.toStdString());
    }
    zone.set_points(outline);
    return zone;
}

inline QPolygonF square(double x, double y, double side) {
    return QPolygonF(
        {QPointF(x, y), QPointF(x + side, y), QPointF(x + side, y + side), QPointF(x, y + side)});
}

inline QString floorplan(const QString& name) {
    return fixtures_dir() + QStringLiteral("/floorplans/") + name;
}

} // namespace divuzez::test
