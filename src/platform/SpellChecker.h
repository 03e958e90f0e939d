#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class Hunspell;

namespace chatdesk {

// Hunspell over the dictionaries the desktop has installed (Debian's hunspell-* packages). A
// dictionary loads on a worker thread, which takes a fair part of a second for the larger ones;
// once it is there, words are checked on the GUI thread, each once, and the answers kept.
class SpellChecker : public QObject {
    Q_OBJECT
public:
    struct Dictionary {
        // As the files are named: "en_US", "de_DE".
        QString language;
        QString affixFile;
        QString wordFile;
    };
    // Where a misspelt word lies in a text, in UTF-16 positions.
    struct Range {
        int start = 0;
        int length = 0;
        bool operator==(const Range &) const = default;
    };

    explicit SpellChecker(QObject *parent = nullptr);
    ~SpellChecker() override;

    // The folders that hold dictionaries: the user's own "hunspell" data folder first, then the
    // system's ones.
    static QStringList dictionaryFolders();
    // The dictionaries in `folders`, one per language (the first folder that has it wins), by
    // language.
    static QList<Dictionary> installed(const QStringList &folders = dictionaryFolders());
    // Of `languages`, the one for `locale`: its own ("de_AT"), else one of its language ("de_DE"),
    // else English as the program speaks it; empty when none fits.
    static QString languageFor(const QStringList &languages, const QLocale &locale);

    // Starts loading `dictionary`; checking waits for `ready`. A dictionary whose files cannot be
    // read, or whose encoding is not UTF-8 or ISO 8859-1, leaves the checker without one and
    // says so with `failed`.
    void load(const Dictionary &dictionary);
    // Drops the dictionary: nothing is misspelt.
    void unload();
    bool isReady() const { return _engine != nullptr; }
    // The language last asked for, whether it is loaded yet, still loading or failed; empty
    // after unload.
    QString chosenLanguage() const { return _loadingLanguage; }
    QString language() const { return _language; }

    // Whether `word` is misspelt; false without a dictionary.
    bool isMisspelt(const QString &word);
    // Up to `count` words the dictionary offers in place of `word`.
    QStringList suggestions(const QString &word, int count = 5);
    // Words the checker takes as right for the run: the user's own, added to the dictionary.
    void addWord(const QString &word);
    // A word left unmarked for the run, without adding it to the dictionary.
    void ignore(const QString &word);

    // The misspelt words of `text`, leaving alone those of `exempt` (the nicknames present, in
    // lower case, so that any letter case of them counts), addresses, "@" mentions, ":emoji" names,
    // words with digits and single letters. Words not yet known cost a look-up each; after
    // `budgetMs` the rest wait, and `complete` says whether every word was checked.
    QList<Range> misspelt(const QString &text, const QSet<QString> &exempt, int budgetMs,
                          bool *complete);

Q_SIGNALS:
    void ready();
    void failed(const QString &language);

private:
    std::string encoded(const QString &word) const;

    std::shared_ptr<Hunspell> _engine;
    bool _latin1 = false;
    QString _language;
    QFutureWatcher<std::shared_ptr<Hunspell>> _loading;
    QString _loadingLanguage;
    QHash<QString, bool> _known;
    QSet<QString> _ignored;
    QStringList _added;
};

} // namespace chatdesk
