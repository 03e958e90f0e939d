/*
 * Finds installed Hunspell dictionaries, loads one in the background and checks words and whole
 * texts against it. The usual path is installed(), languageFor(), load(), then misspelt() once
 * ready() has come. The worker gets only copies of the file names and hands back an engine;
 * members are touched on the object's own thread, so they need no lock. Answers are cached per
 * word and belong to the loaded dictionary, while added and ignored words outlast a change of
 * dictionary.
 */
#include "platform/SpellChecker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent>

#include <hunspell.hxx>

namespace chatdesk {

namespace {

// The encoding a dictionary's affix file names on its SET line; ISO 8859-1 when none.
QByteArray encodingOf(const QString &affixFile) {
    QFile file(affixFile);
    // The empty name matches neither encoding load() accepts, so an unreadable affix file ends in
    // failed().
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The SET line comes among the first; a whole affix file may be megabytes.
    for (int line = 0; line < 200 && !file.atEnd(); ++line) {
        const QByteArray text = file.readLine().trimmed();
        // "SET utf-8" gives "UTF-8"; upper case lets load() compare names directly.
        if (text.startsWith("SET "))
            return text.mid(4).trimmed().toUpper();
    }
    return "ISO8859-1";
}

} // namespace

SpellChecker::SpellChecker(QObject *parent) : QObject(parent) {
    connect(&_loading, &QFutureWatcher<std::shared_ptr<Hunspell>>::finished, this, [this] {
        // Unloaded meanwhile: the switch went off while the dictionary was on its way.
        if (_loadingLanguage.isEmpty())
            return;
        std::shared_ptr<Hunspell> engine = _loading.result();
        // Null means that one of the two files was not there when the worker looked.
        if (!engine) {
            emit failed(_loadingLanguage);
            return;
        }
        _engine = std::move(engine);
        _language = _loadingLanguage;
        // A new engine knows only its files, so the words added during the run are given to it
        // again, before ready() lets anyone check against it.
        for (const QString &word : std::as_const(_added))
            _engine->add(encoded(word));
        emit ready();
    });
}

SpellChecker::~SpellChecker() = default;

QStringList SpellChecker::dictionaryFolders() {
    QStringList folders;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!own.isEmpty())
        folders << own + QStringLiteral("/hunspell");
    for (const QString &data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = data + QStringLiteral("/hunspell");
        // The user's own folder usually comes back among the standard ones; skipping it here keeps
        // it listed once and first.
        if (!folders.contains(folder))
            folders << folder;
    }
    if (!folders.contains(QStringLiteral("/usr/share/hunspell")))
        folders << QStringLiteral("/usr/share/hunspell");
    return folders;
}

QList<SpellChecker::Dictionary> SpellChecker::installed(const QStringList &folders) {
    // The map keeps one entry per language and returns them sorted by language.
    QMap<QString, Dictionary> found;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList({QStringLiteral("*.dic")}, QDir::Files)) {
            // "de_DE.dic" less its last four characters is "de_DE", which counts only with a
            // "de_DE.aff" beside it.
            const QString language = file.chopped(4);
            const QString affix = dir.filePath(language + QStringLiteral(".aff"));
            // Hyphenation and thesaurus files share the folder on some systems.
            if (found.contains(language) || language.startsWith(QStringLiteral("hyph_")) ||
                !QFile::exists(affix))
                continue;
            found.insert(language, {language, affix, dir.filePath(file)});
        }
    }
    return found.values();
}

QString SpellChecker::languageFor(const QStringList &languages, const QLocale &locale) {
    const QString own = locale.name();
    if (languages.contains(own))
        return own;
    // "de_AT" gives "de_", which fits "de_DE" and, without the underscore, a plain "de". Keeping
    // the underscore in the prefix stops a longer language code that merely begins with the same
    // letters from matching. The first fit in the list's order wins.
    const QString prefix = own.section(QLatin1Char('_'), 0, 0) + QLatin1Char('_');
    for (const QString &language : languages) {
        if (language.startsWith(prefix) || language == prefix.chopped(1))
            return language;
    }
    // The program speaks English: its texts are in it, and so are most chats it meets.
    for (const QString &english : {QStringLiteral("en_US"), QStringLiteral("en_GB")}) {
        if (languages.contains(english))
            return english;
    }
    return {};
}

void SpellChecker::load(const Dictionary &dictionary) {
    // Comes before the new language is set, because unload() clears that field too.
    unload();
    _loadingLanguage = dictionary.language;
    const QByteArray encoding = encodingOf(dictionary.affixFile);
    if (encoding != "UTF-8" && encoding != "ISO8859-1") {
        emit failed(dictionary.language);
        return;
    }
    // Set before the engine exists, since encoded() must already write words in its encoding when
    // the finished handler adds them.
    _latin1 = encoding == "ISO8859-1";
    const QByteArray affix = QFile::encodeName(dictionary.affixFile);
    const QByteArray words = QFile::encodeName(dictionary.wordFile);
    _loading.setFuture(QtConcurrent::run([affix, words]() -> std::shared_ptr<Hunspell> {
        if (!QFile::exists(QString::fromLocal8Bit(affix)) ||
            !QFile::exists(QString::fromLocal8Bit(words)))
            return nullptr;
        return std::make_shared<Hunspell>(affix.constData(), words.constData());
    }));
}

void SpellChecker::unload() {
    // A load still running is not stopped; the empty language makes the finished handler drop its
    // result.
    _loadingLanguage.clear();
    _engine.reset();
    _language.clear();
    // The answers came from the dictionary now gone and would be wrong for the next one.
    _known.clear();
}

std::string SpellChecker::encoded(const QString &word) const {
    return _latin1 ? word.toLatin1().toStdString() : word.toStdString();
}

bool SpellChecker::isMisspelt(const QString &word) {
    // Ignored words are looked up before the cache, so ignore() takes effect even on a word
    // already cached as misspelt.
    if (!_engine || _ignored.contains(word))
        return false;
    // For a Latin-1 dictionary, a word such as "łódź" does not survive the conversion there and
    // back, so it counts as right without being looked up.
    const auto known = _known.constFind(word);
    if (known != _known.constEnd())
        return *known;
    // A word the dictionary's encoding cannot write is no word of that language.
    const bool misspelt = (_latin1 && QString::fromLatin1(word.toLatin1()) != word)
                              ? false
                              : !_engine->spell(encoded(word));
    _known.insert(word, misspelt);
    return misspelt;
}

QStringList SpellChecker::suggestions(const QString &word, int count) {
    QStringList offered;
    if (!_engine)
        return offered;
    for (const std::string &suggestion : _engine->suggest(encoded(word))) {
        // Tested before appending, so a count of 0 offers nothing.
        if (offered.size() == count)
            break;
        offered << (_latin1 ? QString::fromLatin1(suggestion.c_str())
                            : QString::fromStdString(suggestion));
    }
    return offered;
}

void SpellChecker::addWord(const QString &word) {
    if (word.isEmpty() || _added.contains(word))
        return;
    // Kept even with no engine loaded; the next one to load receives it.
    _added << word;
    // Drops an earlier "misspelt" answer, so that the next check asks the engine again.
    _known.remove(word);
    if (_engine)
        _engine->add(encoded(word));
}

void SpellChecker::ignore(const QString &word) {
    _ignored.insert(word);
}

QList<SpellChecker::Range> SpellChecker::misspelt(const QString &text, const QSet<QString> &exempt,
                                                  int budgetMs, bool *complete) {
    // A word: letters and the marks on them, with apostrophes inside ("don't").
    static const QRegularExpression wordPattern(
        QStringLiteral("[\\p{L}\\p{M}]+(?:['’][\\p{L}\\p{M}]+)*"));
    static const QRegularExpression chunkPattern(QStringLiteral("\\S+"));
    QList<Range> found;
    *complete = true;
    // Without a dictionary the empty result counts as complete: there is nothing to come back for.
    if (!_engine)
        return found;
    QElapsedTimer clock;
    clock.start();
    // The text is first cut at white space, so that an address or a mention is skipped whole; the
    // word pattern alone would break it into parts and check each.
    for (auto chunks = chunkPattern.globalMatch(text); chunks.hasNext();) {
        const QRegularExpressionMatch chunk = chunks.next();
        const QString piece = chunk.captured();
        if (piece.startsWith(QLatin1Char('@')) || piece.startsWith(QLatin1Char(':')) ||
            piece.contains(QStringLiteral("://")) ||
            piece.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
            continue;
        for (auto words = wordPattern.globalMatch(piece); words.hasNext();) {
            const QRegularExpressionMatch match = words.next();
            const QString word = match.captured();
            const qsizetype before = match.capturedStart() - 1;
            const qsizetype after = match.capturedEnd();
            const auto joined = [&piece](qsizetype at) {
                return at >= 0 && at < piece.size() &&
                       (piece.at(at).isDigit() || piece.at(at) == QLatin1Char('_'));
            };
            // In "abc12" the word "abc" ends where the "1" stands, so it is left alone. Positions
            // outside the piece count as not joined.
            if (word.size() < 2 || joined(before) || joined(after))
                continue;
            if (exempt.contains(word.toLower()))
                continue;
            // Time is tested only before a word without a cached answer, as cached ones cost
            // almost nothing. The ranges found so far are returned, and a later call on the same
            // text gets further because the answers stay cached. A budget of 0 stops at the first
            // uncached word.
            if (!_known.contains(word) && clock.elapsed() >= budgetMs) {
                *complete = false;
                return found;
            }
            if (isMisspelt(word)) {
                // The word's position is relative to its piece: in "hi (teh" the piece starts at 3
                // and the word at 1 within it, giving start 4 and length 3.
                found.append({static_cast<int>(chunk.capturedStart() + match.capturedStart()),
                              static_cast<int>(word.size())});
            }
        }
    }
    return found;
}

} // namespace chatdesk
