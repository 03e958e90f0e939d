/*
 * Lays out three rows of controls in a grid and ties them to the shared writing preferences in
 * both directions. A user's change goes straight to a preference setter; the preferences' changed
 * signal then leads to rebuild(), which sets all three controls from the current values. The
 * choices themselves are filled in once, in the constructor, before the first rebuild() looks up
 * the current ones among them.
 */
#include "ui/settings/WritingSettings.h"

#include "core/WritingPreferences.h"
#include "platform/SpellChecker.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>

namespace chatdesk {

namespace {

constexpr int rowPadding = 16;
constexpr int rowGap = 8;

QLabel *title(const QString &text, QWidget *buddy) {
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setBuddy(buddy);
    QFont font = label->font();
    font.setPixelSize(FontSize::settingsTitle);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Palette::primaryText));
    label->setPalette(palette);
    return label;
}

} // namespace

WritingSettings::WritingSettings(WritingPreferences &writing, QWidget *parent)
    : QWidget(parent), _writing(writing), _spellSwitch(new ToggleSwitch), _language(new QComboBox),
      _textSize(new QComboBox) {
    _spellSwitch->setAccessibleName(QStringLiteral("Spell checking"));
    _spellSwitch->setFocusPolicy(Qt::TabFocus);
    _language->setAccessibleName(QStringLiteral("Spelling language"));
    _language->setFocusPolicy(Qt::TabFocus);

    // Read once: a dictionary installed later appears only when the widget is built anew.
    QStringList installed;
    for (const SpellChecker::Dictionary &dictionary : SpellChecker::installed())
        installed << dictionary.language;
    const QString desktop = SpellChecker::languageFor(installed, QLocale::system());
    // An item's data, not its text, is what goes to the preferences and what rebuild() searches
    // for.
    _language->addItem(desktop.isEmpty()
                           ? QStringLiteral("The desktop's language")
                           : QStringLiteral("The desktop's language (%1)").arg(desktop),
                       QString());
    for (const QString &language : installed)
        _language->addItem(language, language);

    _textSize->setAccessibleName(QStringLiteral("Text size"));
    _textSize->setFocusPolicy(Qt::TabFocus);
    for (const int percent : WritingPreferences::textScales)
        _textSize->addItem(QStringLiteral("%1 %").arg(percent), percent);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(rowPadding, rowGap, rowPadding, rowGap);
    grid->setVerticalSpacing(rowGap);
    grid->addWidget(title(QStringLiteral("Spell checking"), _spellSwitch), 0, 0);
    grid->addWidget(_spellSwitch, 0, 1, Qt::AlignRight);
    grid->addWidget(title(QStringLiteral("Spelling language"), _language), 1, 0);
    grid->addWidget(_language, 1, 1);
    grid->addWidget(title(QStringLiteral("Text size"), _textSize), 2, 0);
    grid->addWidget(_textSize, 2, 1);
    grid->setColumnStretch(0, 1);

    connect(_spellSwitch, &ToggleSwitch::toggled, &_writing, &WritingPreferences::setSpellChecking);
    // Unlike currentIndexChanged, activated comes only from the user's choice, so setting the
    // index in rebuild() writes nothing back.
    connect(_language, &QComboBox::activated, this, [this](int index) {
        _writing.setSpellLanguage(_language->itemData(index).toString());
    });
    connect(_textSize, &QComboBox::activated, this,
            [this](int index) { _writing.setTextScale(_textSize->itemData(index).toInt()); });
    connect(&_writing, &WritingPreferences::changed, this, &WritingSettings::rebuild);
    rebuild();
}

void WritingSettings::rebuild() {
    // Without the blocker, setChecked() would emit toggled and write back the value that is just
    // being shown.
    const QSignalBlocker quietSwitch(_spellSwitch);
    _spellSwitch->setChecked(_writing.spellChecking());
    _language->setEnabled(_writing.spellChecking());
    const int language = _language->findData(_writing.spellLanguage());
    // findData() gives -1 for a language with no entry, say one whose dictionary is gone; max(0,
    // -1) then shows entry 0, the desktop's language, and leaves the preference itself as it is.
    _language->setCurrentIndex(std::max(0, language));
    _textSize->setCurrentIndex(_textSize->findData(_writing.textScale()));
}

} // namespace chatdesk
