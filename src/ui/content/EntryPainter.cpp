/*
 * Turns a chat entry into a row or a notice, built afresh for each question, and asks that object
 * for a height, a drawing or the places that answer a tap. Measuring, painting and targetRects()
 * all go through visitRow(), so they agree on one geometry; messageText() builds the same row
 * itself for linkAt(). The const methods share mutable caches of layouts, fitted lines and mention
 * answers, which keep the rebuilding cheap.
 */
#include "ui/content/EntryPainter.h"

#include "core/EntryFacts.h"
#include "core/Mentions.h"
#include "core/SignedInUser.h"
#include "ui/content/EntryMediaIcon.h"
#include "ui/content/EntryMessageLine.h"
#include "ui/content/EntryNotice.h"
#include "ui/content/EntryRow.h"

#include <QPainter>

namespace chatdesk {

namespace {

EntryMediaIcon mediaIcon(const PictureEntry &) {
    return EntryMediaIcon(QStringLiteral(":/images/img.png"), QSize(100, 100));
}
EntryMediaIcon mediaIcon(const AudioClipEntry &) {
    return EntryMediaIcon(QStringLiteral(":/images/audioclip.png"), QSize(100, 100));
}
EntryMediaIcon mediaIcon(const VideoClipEntry &) {
    return EntryMediaIcon(QStringLiteral(":/images/video-clip-icon.png"), QSize(60, 60));
}
EntryMediaIcon mediaIcon(const YouTubeEntry &) {
    return EntryMediaIcon(QStringLiteral(":/images/youtube_cloud.png"), QSize(60, 100));
}

// Calls `withRow(row, nicknameTappable)` for an entry drawn as an entry row, or
// `withNotice(notice)` for a notice.
template <typename RowFn, typename NoticeFn>
auto visitRow(const ChatEntry &entry, int width, const EntryStyle &style, EntryTextCache &layouts,
              FittedLines &fitted, RowFn withRow, NoticeFn withNotice) {
    // std::visit needs one return type from every branch, so both callbacks of a caller must
    // return the same type. The row and its subtitle live only during the callback: return values
    // from it, not references into them.
    return std::visit(
        [&](const auto &kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, ServerNotice>) {
                return withNotice(EntryNotice(kind, style));
            } else if constexpr (std::is_same_v<Kind, TextMessage>) {
                const EntryMessageLine line(kind, style, layouts);
                return withRow(EntryRow(kind.avatar(), kind.nickname(), shownTime(entry), line,
                                        width, style, fitted),
                               line, true);
            } else {
                // Any kind that is neither a notice nor a text message lands here, so a new one
                // needs its own mediaIcon() overload.
                const EntryMediaIcon icon = mediaIcon(kind);
                return withRow(EntryRow(kind.avatar(), kind.nickname(), kind.time(), icon, width,
                                        style, fitted),
                               icon, false);
            }
        },
        entry);
}

} // namespace

EntryPainter::EntryPainter(AvatarPainter &avatars, const SignedInUser &user)
    : _avatars(avatars), _user(user), _mentions(EntryTextCache::maxLayouts) {}

void EntryPainter::setTextScale(int percent) {
    if (percent == _style.percent())
        return;
    _style = EntryStyle(percent);
    // The fitted lines know their fonts by address, which the new style reuses.
    _fitted.clear();
    // _mentions stays: whether a text names the user does not depend on its size.
    _layouts.clear();
}

// A notice takes its height from the style alone; `width` counts only for rows.
int EntryPainter::height(const ChatEntry &entry, int width) const {
    return visitRow(
        entry, width, _style, _layouts, _fitted,
        [](const EntryRow &row, const EntrySubtitle &, bool) { return row.height(); },
        [this](const EntryNotice &) { return EntryNotice::heightIn(_style); });
}

bool EntryPainter::paint(QPainter &painter, const ChatEntry &entry, const QRect &row,
                         qreal spinPhase) const {
    return visitRow(
        entry, row.width(), _style, _layouts, _fitted,
        [&](const EntryRow &layout, const EntrySubtitle &, bool) {
            // Only the corner and width of `row` reach the layout, which fills the height it
            // worked out itself.
            return layout.paint(painter, row.topLeft(), _avatars, spinPhase, isMention(entry));
        },
        [&](const EntryNotice &notice) {
            notice.paint(painter, row, _avatars);
            return false;
        });
}

bool EntryPainter::isMention(const ChatEntry &entry) const {
    const auto *message = std::get_if<TextMessage>(&entry);
    if (!message || message->isHyperlink() || !_user.hasGreeting())
        return false;
    const QString nickname = _user.nickname();
    if (message->nickname() == nickname)
        return false;
    const QString &text = message->text();
    const MentionKey key{text.constData(), text.size()};
    // An answer found for an earlier nickname is not used; the insert below then replaces it under
    // the same key.
    if (const Mention *known = _mentions.object(key); known && known->nickname == nickname)
        return known->named;
    const bool named = mentions(text, nickname);
    // The QString copied into the Mention shares the text's buffer, so the address in `key` cannot
    // pass to another text while the answer is kept.
    _mentions.insert(key, new Mention{text, nickname, named});
    return named;
}

QList<QRect> EntryPainter::targetRects(const ChatEntry &entry, int width,
                                       EntryTarget target) const {
    return visitRow(
        entry, width, _style, _layouts, _fitted,
        [&](const EntryRow &row, const EntrySubtitle &subtitle, bool nicknameTappable) {
            if (target == EntryTarget::Nickname && nicknameTappable)
                return QList<QRect>{row.nicknameRect()};
            // None is ruled out first, or it would match a subtitle that has no tappable part.
            if (target != EntryTarget::None && target == subtitle.target())
                return subtitle.targetRects(row.subtitleRect());
            return QList<QRect>();
        },
        [](const EntryNotice &) { return QList<QRect>(); });
}

EntryTarget EntryPainter::targetAt(const ChatEntry &entry, int width, QPoint point) const {
    // The order settles a point that lies in two parts: the nickname wins, then a link, then
    // media.
    for (const EntryTarget target :
         {EntryTarget::Nickname, EntryTarget::Link, EntryTarget::Media}) {
        for (const QRect &rect : targetRects(entry, width, target)) {
            if (rect.contains(point))
                return target;
        }
    }
    return EntryTarget::None;
}

QString EntryPainter::linkAt(const ChatEntry &entry, int width, QPoint point) const {
    QPoint at;
    const EntryText *text = messageText(entry, width, at);
    if (!text)
        return QString();
    // Rectangles are rounded outwards to whole pixels: ink from x 76.5 to 120.25 answers for
    // pixels 76 to 120.
    const auto contains = [&](const QList<QRectF> &rects) {
        return std::any_of(rects.begin(), rects.end(), [&](const QRectF &rect) {
            // Counted as targetRects() counts them.
            return rect.translated(at).toAlignedRect().contains(point);
        });
    };
    // Cannot throw: messageText() gives a layout only for a TextMessage.
    const TextMessage &message = std::get<TextMessage>(entry);
    // The whole message is the address here, so it is returned uncut even where the layout shows
    // only its beginning. The blank space beside a short line is not part of the link.
    if (message.isHyperlink())
        return contains(text->lineRects()) ? message.text() : QString();
    for (const BareLink &link : text->links()) {
        // Link positions count in the shown text, so the address is cut from that and not from
        // message.text().
        if (contains(text->rangeRects(link.start, link.length)))
            return text->shownText().mid(link.start, link.length);
    }
    return QString();
}

const EntryText *EntryPainter::messageText(const ChatEntry &entry, int width, QPoint &at) const {
    const auto *message = std::get_if<TextMessage>(&entry);
    if (!message)
        return nullptr;
    // These arguments must match what visitRow() passes for a text message, or taps would be
    // tested against another layout than the one painted.
    const EntryMessageLine line(*message, _style, _layouts);
    const EntryRow row(message->avatar(), message->nickname(), shownTime(entry), line, width,
                       _style, _fitted);
    at = row.subtitleRect().topLeft();
    // Asks at the width left for the text, not the row's, because layouts are kept per width.
    return &line.text(row.subtitleRect().width());
}

} // namespace chatdesk
