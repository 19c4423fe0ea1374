#pragma once

// Shared pieces of the plotter widget tests: a rectangular zone, a profile
// and a speaker view whose world coordinates equal its widget pixels.

#include "core/acoustics/speaker_profile.h"
#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/rendering/viewport_manager.h"
#include "core/zones/zone_record.h"
#include "ui/plotter/speaker_view.h"

#include <QtTest/QtTest>
#include <memory>

namespace divuzez::test {

// A 600 x 400 zone at the origin with an integer id, as zones made from
// dimensions have.
inline ZoneRecord rectangle_zone(int id = 7, const QString& name = QStringLiteral("Dining")) {
    ZoneRecord zone(Json{{"id", id},
                         {"name", name.toStdString()},
                         {"points", Json::array({{0, 0}, {600, 0}, {600, 400}, {0, 400}})},
                         {"ceiling_height", 10.0}});
    return zone;
}

inline SpeakerProfile ceiling_profile() {
    SpeakerProfileOptions options;
    options.name = QStringLiteral("Test Ceiling");
    options.power_taps = std::vector<ProfileNumber>{15.0};
    return SpeakerProfile(options);
}

// A view of 800 x 600 pixels showing `zone` at scale 1 with no offset.
struct PlotterViewFixture {
    ScaleManager scale;
    DesignDocument design{scale};
    std::unique_ptr<SpeakerView> view;
    ZoneRecord zone = rectangle_zone();
    SpeakerProfile profile = ceiling_profile();

    PlotterViewFixture() {
        view = std::make_unique<SpeakerView>(design);
        view->resize(800, 600);
        view->set_current_zone(zone);
        view->set_grid_snapping_enabled(false);
        reset_mapping();
    }

    void reset_mapping() const {
        view->viewport()->set_scale_factor(1.0);
        view->viewport()->set_offset_x(0.0);
        view->viewport()->set_offset_y(0.0);
    }

    SpeakerDataManager& speakers() const { return *view->speaker_data_manager(); }
    QUndoStack& history() { return design.undo_stack(); }

    QString add_speaker(double x, double y) const {
        return speakers().add_speaker(x, y, zone.id_text());
    }

    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::mouseClick(view.get(), Qt::LeftButton, modifiers, at);
    }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::mousePress(view.get(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(view.get(), (from + to) / 2);
        QTest::mouseMove(view.get(), to);
        QTest::mouseRelease(view.get(), Qt::LeftButton, modifiers, to);
    }
};

} // namespace divuzez::test
