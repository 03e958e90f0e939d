/*
 * Finds web addresses in plain text by looking for "http" and checking what surrounds each hit.
 * bareLinks() takes a candidate up to the first character that ends it, trimmed() cuts punctuation
 * off its end, and QUrl has the last word on what is left. The ranges come out in ascending order
 * and never overlap, because the scan resumes behind each accepted link.
 */
#include "core/BareLinks.h"

#include <QUrl>

namespace chatdesk {

namespace {

bool endsAddress(QChar c) {
    return c.isSpace() || c == u'<' || c == u'>' || c == u'"' || c == u'`';
}

bool isTrailingPunctuation(QChar c) {
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' ||
           c == u'\'' || c == QChar(0x2026);
}

// The length of the address that starts at `start` and may run for `length` characters, once
// the punctuation around it is left out.
qsizetype trimmed(const QString &text, qsizetype start, qsizetype length) {
    static const QString openers = QStringLiteral("([{");
    static const QString closers = QStringLiteral(")]}");
    while (length > 0) {
        const QChar last = text.at(start + length - 1);
        if (isTrailingPunctuation(last)) {
            --length;
            continue;
        }
        const qsizetype closer = closers.indexOf(last);
        if (closer < 0)
            break;
        const QStringView address(text.constData() + start, length);
        if (address.count(closers.at(closer)) <= address.count(openers.at(closer)))
            break;
        --length;
    }
    return length;
}

bool isWebAddress(QStringView address) {
    const QUrl url(address.toString(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

QList<BareLink> bareLinks(const QString &text) {
    QList<BareLink> links;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(QLatin1String("http"), from, Qt::CaseInsensitive);
        if (start < 0)
            return links;
        // Moved on before the checks, so that each continue below makes progress and the loop
        // ends.
        from = start + 4;
        const QStringView rest = QStringView(text).mid(start);
        const bool secure = rest.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        if (!secure && !rest.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
            continue;
        if (start > 0 && text.at(start - 1).isLetterOrNumber())
            continue;
        qsizetype end = start + (secure ? 8 : 7);
        // A bracket opens a host only as an IPv6 address; anywhere else it is the text's own.
        const qsizetype host = end;
        while (end < text.size() && !endsAddress(text.at(end)) &&
               (text.at(end) != u'[' || end == host))
            ++end;
        const qsizetype length = trimmed(text, start, end - start);
        if (isWebAddress(QStringView(text).mid(start, length))) {
            links.append({start, length});
            from = start + length;
        }
    }
}

} // namespace chatdesk
