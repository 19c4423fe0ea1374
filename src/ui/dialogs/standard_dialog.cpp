/*
 * Lays out a modal message window from top to bottom and leaves its button row empty for
 * subclasses to fill. A subclass constructor adds buttons and stretches in the order they should
 * appear, and connects each button to a result code itself. The same buttons are kept in a list,
 * so that code can find them by text without searching the widget tree. Running the dialog either
 * opens it for the user or passes it to an installed responder, and both ways return the result as
 * an int.
 */
#include "ui/dialogs/standard_dialog.h"

#include "ui/dialogs/dialog_responder.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QFrame>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// Escapes the message for a rich-text label, keeping its line breaks and
// spaces, and spreads the lines to one and a half times their height.
QString relaxed_message_html(const QString& message) {
    // Escaping must come before the line breaks are inserted, or the br tags would be escaped too.
    // A message of "a<b", a newline and "c" becomes "a&lt;b<br>c".
    QString html = message.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<div style=\"line-height: 150%; white-space: pre-wrap;\">%1</div>")
        .arg(html);
}

// Whether the installed fonts (with Qt's font fallback) have a glyph for every
// character of `text`; symbols such as emoji are missing on bare systems and
// would otherwise show as empty boxes.
bool fonts_can_draw(const QString& text, const QFont& font) {
    // The text is laid out without being shown, because only the layout tells which glyphs were
    // picked after font fallback. Glyph index 0 is the font's "missing" glyph, so a single one is
    // enough to fail.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Builds everything but the buttons. The child widgets have the dialog as parent and are deleted
// with it, so the stored pointers stay valid for its lifetime.
StandardDialog::StandardDialog(QWidget* parent, const QString& title, const QString& message,
                               const Glyph& glyph, bool relaxed_line_height)
    : QDialog(parent), message_(message) {
    setWindowTitle(title);
    setModal(true);
    setSizeGripEnabled(false);
    setObjectName(QStringLiteral("standard_dialog"));
    // The selector names this dialog, so the background rule does not spread to the child widgets.
    setStyleSheet(QStringLiteral("QDialog#standard_dialog { background-color: %1; }")
                      .arg(Colors::BG_PRIMARY));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::XXL, Spacing::XL, Spacing::XXL, Spacing::XL);
    layout->setSpacing(0);

    auto* title_row = new QHBoxLayout();
    title_row->setSpacing(Spacing::BASE);
    // Without a symbol no label is created and glyph_label_ stays null, which glyph_text() relies
    // on.
    if (!glyph.text.isEmpty()) {
        glyph_label_ = new QLabel(glyph.text, this);
        glyph_label_->setObjectName(QStringLiteral("dialog_glyph"));
        QString glyph_style = QStringLiteral("font-size: %1px;").arg(glyph.size_px);
        if (glyph.color != nullptr) {
            glyph_style += QStringLiteral(" color: %1;").arg(glyph.color);
        }
        glyph_label_->setStyleSheet(glyph_style);
        // A symbol that cannot be drawn is hidden rather than removed, so glyph_text() still
        // reports it.
        glyph_label_->setVisible(fonts_can_draw(glyph.text, glyph_label_->font()));
        title_row->addWidget(glyph_label_);
    }
    title_label_ = new QLabel(title, this);
    title_label_->setObjectName(QStringLiteral("dialog_title"));
    // Plain text is forced because a label otherwise guesses the format, and a title that looks
    // like markup would be rendered as such.
    title_label_->setTextFormat(Qt::PlainText);
    title_label_->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
                                    .arg(Typography::FONT_SIZE_LG)
                                    .arg(Typography::FONT_WEIGHT_SEMIBOLD)
                                    .arg(Colors::TEXT_PRIMARY));
    title_row->addWidget(title_label_);
    title_row->addStretch();
    layout->addLayout(title_row);
    layout->addSpacing(Spacing::MD);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("dialog_divider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background-color: %1;").arg(Colors::BORDER_LIGHT));
    layout->addWidget(divider);
    layout->addSpacing(Spacing::LG);

    auto* message_label = new QLabel(this);
    message_label->setObjectName(QStringLiteral("dialog_message"));
    message_label->setWordWrap(true);
    message_label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Line height can only be set through rich text, so the relaxed form goes through escaped HTML
    // while the other shows the message as it is.
    if (relaxed_line_height) {
        message_label->setTextFormat(Qt::RichText);
        message_label->setText(relaxed_message_html(message));
    } else {
        message_label->setTextFormat(Qt::PlainText);
        message_label->setText(message);
    }
    message_label->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;")
                                     .arg(Typography::FONT_SIZE_MD)
                                     .arg(Colors::TEXT_SECONDARY));
    layout->addWidget(message_label);
    layout->addSpacing(Spacing::XXL);

    // Created here so that the row exists before a subclass constructor calls add_button().
    button_row_ = new QHBoxLayout();
    layout->addLayout(button_row_);
}

QString StandardDialog::title_text() const {
    return title_label_->text();
}

// Returns the stored original, since the label may hold the HTML form instead.
QString StandardDialog::message_text() const {
    return message_;
}

QString StandardDialog::glyph_text() const {
    return glyph_label_ != nullptr ? glyph_label_->text() : QString();
}

QList<QPushButton*> StandardDialog::buttons() const {
    return buttons_;
}

// The comparison is exact, including case and any "&" shortcut marker. If two buttons share a
// text, the leftmost is returned.
QPushButton* StandardDialog::button(const QString& text) const {
    for (QPushButton* candidate : buttons_) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

// With a responder installed, its return value stands in for the result and the normal event loop
// of QDialog is not entered here.
int StandardDialog::exec() {
    if (DialogResponder::is_installed()) {
        return DialogResponder::run(*this);
    }
    return QDialog::exec();
}

QPushButton* StandardDialog::add_button(const QString& text, const QString& style_sheet,
                                        bool is_default) {
    auto* push_button = new QPushButton(text, this);
    push_button->setStyleSheet(style_sheet);
    // Buttons in a dialog are auto-default from the start and would take over Enter when focused.
    // Turning this off for the others leaves Enter with the default button.
    push_button->setAutoDefault(is_default);
    push_button->setDefault(is_default);
    button_row_->addWidget(push_button);
    buttons_.append(push_button);
    return push_button;
}

void StandardDialog::add_button_stretch() {
    button_row_->addStretch();
}

void StandardDialog::set_button_spacing(int spacing) {
    button_row_->setSpacing(spacing);
}

} // namespace divuzez
