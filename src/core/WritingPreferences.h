#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace chatdesk {

// How the user likes to write: spell checking and its language, the words they added to the
// dictionary. Held for the run; a settings store that keeps them across runs
// (only when the user asked for it) reads them in at start and writes them on `changed`.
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

Q_SIGNALS:
    void changed();

private:
    bool _spellChecking = true;
    QString _spellLanguage;
    QStringList _personalWords;
};

} // namespace chatdesk
