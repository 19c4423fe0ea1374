#include "ui/projects/stored_choice.h"

#include "ui/projects/project_fields.h"

#include <QComboBox>
#include <QFont>

namespace divuzez::stored_choice {

namespace {

constexpr int EXTRA_ROLE = Qt::UserRole + 1;

// The text an entry shows for a stored value: text and numbers as written,
// anything else (null, true, a list) in its JSON form.
QString label_for(const Json& project, const char* key) {
    const Json& value = project.at(key);
    if (value.is_string() || value.is_number()) {
        return project_fields::text_value(project, key);
    }
    return QString::fromStdString(value.dump());
}

// The closed list shows its current text in the list's own font, not the
// entry's; italicise it too while the extra entry is the current one.
void follow_extra_selection(QComboBox* combo) {
    QFont font = combo->font();
    font.setItalic(is_extra_selected(combo));
    combo->setFont(font);
}

} // namespace

void select(QComboBox* combo, const Json& project, const char* key, const QString& fallback) {
    const auto it = project.find(key);
    if (it == project.end()) {
        combo->setCurrentText(fallback);
        return;
    }
    const int index =
        it->is_string() ? combo->findText(QString::fromStdString(it->get<std::string>())) : -1;
    if (index >= 0) {
        combo->setCurrentIndex(index);
        return;
    }
    combo->addItem(label_for(project, key));
    const int extra = combo->count() - 1;
    combo->setItemData(extra, true, EXTRA_ROLE);
    // The pop-up draws its entries in the list's own font, which turns italic
    // while the extra entry is current; each entry therefore fixes its slant.
    // Only that attribute is set, so size and family still follow the list.
    QFont upright;
    upright.setItalic(false);
    QFont italic;
    italic.setItalic(true);
    for (int row = 0; row < combo->count(); ++row) {
        combo->setItemData(row, row == extra ? italic : upright, Qt::FontRole);
    }
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo] { follow_extra_selection(combo); });
    combo->setCurrentIndex(extra);
    follow_extra_selection(combo);
}

bool is_extra_selected(const QComboBox* combo) {
    return combo->currentIndex() >= 0 &&
           combo->itemData(combo->currentIndex(), EXTRA_ROLE).toBool();
}

} // namespace divuzez::stored_choice
