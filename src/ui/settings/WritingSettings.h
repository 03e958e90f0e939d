#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace chatdesk {

class ToggleSwitch;
class WritingPreferences;

// The settings rows of writing and reading: spell checking on or off, its language among the
// dictionaries installed, and the chat's text size. Like the rest of the page it keeps nothing: it
// writes the preferences and shows them again when they change.
class WritingSettings : public QWidget {
    Q_OBJECT
public:
    explicit WritingSettings(WritingPreferences &writing, QWidget *parent = nullptr);

    ToggleSwitch *spellSwitch() const { return _spellSwitch; }
    QComboBox *languageChoice() const { return _language; }
    QComboBox *textSizeChoice() const { return _textSize; }

private:
    void rebuild();

    WritingPreferences &_writing;
    ToggleSwitch *_spellSwitch;
    QComboBox *_language;
    QComboBox *_textSize;
};

} // namespace chatdesk
