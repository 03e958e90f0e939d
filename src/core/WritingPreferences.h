#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace chatdesk {

// How the user likes to write and read: spell checking and its language, the words they added to
// the dictionary, the size of the chat's text. Held for the run; a settings store that keeps them
// across runs (only when the user asked for it) reads them in at start and writes them on
// `changed`.
class WritingPreferences : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool spellChecking() const { return _spellChecking; }
    void setSpellChecking(bool on);
    // A dictionary's name such as "en_US"; empty follows the desktop's locale.
    QString spellLanguage() const { return _spellLanguage; }
    void setSpellLanguage(const QString &language);
    // The words the user added to the dictionary, in the order they were added.
    QStringList personalWords() const { return _personalWords; }
    void addPersonalWord(const QString &word);
    void setPersonalWords(const QStringList &words);

    // The chat's text size in percent of the sizes it is designed at, one of textScales; the
    // desktop's own scale factor applies on top of it.
    static constexpr int textScales[] = {70, 80, 90, 100, 110, 125, 150, 175, 200};
    static constexpr int standardTextScale = 100;
    int textScale() const { return _textScale; }
    // Takes the nearest of textScales.
    void setTextScale(int percent);
    // One step larger or smaller, as far as the ends.
    void growText();
    void shrinkText();

Q_SIGNALS:
    void changed();

private:
    bool _spellChecking = true;
    QString _spellLanguage;
    QStringList _personalWords;
    int _textScale = standardTextScale;
};

} // namespace chatdesk
