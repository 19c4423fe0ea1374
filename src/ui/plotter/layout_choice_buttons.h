#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QWidget;

namespace divuzez {

// The three choices of an automatic layout as rows of toggle buttons: grid
// pattern ("⊞ Rect" / "⬡ Hex"), coverage overlap (the five presets of
// AutoLayoutManager) and layout method ("Standard" / "Shape-Aware"). Each
// row allows exactly one button on; clicking the one that is on leaves it on.
// The host puts each row under its own section title. The rows start at
// Rect, Standard overlap and the bounding-box method.
class LayoutChoiceButtons : public QObject {
    Q_OBJECT

public:
    // The rows are created as children of `parent`, which owns them.
    explicit LayoutChoiceButtons(QWidget* parent);

    QWidget* pattern_row() const { return pattern_row_; }
    QWidget* overlap_row() const { return overlap_row_; }
    QWidget* method_row() const { return method_row_; }

    // AutoLayoutManager::GRID_RECT or GRID_HEX.
    QString grid_type() const;
    // The chosen preset's overlap in percent.
    double overlap_pct() const;
    // AutoLayoutManager::LAYOUT_BBOX or LAYOUT_CENTROID.
    QString layout_method() const;

signals:
    // Any button of the three rows was clicked (also one already on).
    void changed();

private:
    struct Choice {
        QString text;
        QString object_name;
    };

    QWidget* make_row(QButtonGroup*& group, const QList<Choice>& choices, int checked);

    QButtonGroup* pattern_group_ = nullptr;
    QButtonGroup* overlap_group_ = nullptr;
    QButtonGroup* method_group_ = nullptr;
    QWidget* pattern_row_ = nullptr;
    QWidget* overlap_row_ = nullptr;
    QWidget* method_row_ = nullptr;
};

} // namespace divuzez
