/*
 * Turns the fixed colours of the class into what the toolkit consumes: style sheet text, a full
 * widget palette and a readable text colour for a background. The application is given the Fusion
 * style together with the palette built here. The text colour comes from comparing contrast
 * ratios, which two local helpers compute from relative luminance.
 */
#include "ui/widgets/Palette.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace chatdesk {

// Alpha is written from 0 to 255 like the other channels: black54, 0x8A000000, gives "rgba(0, 0,
// 0, 138)".
QString Palette::css(QRgb colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(colour))
        .arg(qGreen(colour))
        .arg(qBlue(colour))
        .arg(qAlpha(colour));
}

namespace {

// WCAG 2's relative luminance of an opaque colour.
double luminance(QRgb colour) {
    // Undoes the sRGB transfer curve, since luminance adds up only in linear light.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
           0.0722 * linear(qBlue(colour));
}

// The lighter colour goes on top, so the order of the arguments does not matter. The result runs
// from 1 for equal colours to 21 for black on white.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Alpha is ignored, and a tie goes to textOnDark. On blue, 0xFF2196F3, white reaches about 3.1:1
// and black about 6.7:1, so the answer is textOnLight.
QRgb Palette::textOn(QRgb background) {
    return contrast(textOnDark, background) >= contrast(textOnLight, background) ? textOnDark
                                                                                 : textOnLight;
}

QPalette Palette::lightLook() {
    // Qualified, because a local is already in scope in its own initialiser and would otherwise be
    // read there.
    const QColor window = QColor::fromRgba(Palette::window);
    const QColor text = QColor::fromRgba(Palette::text);
    const QColor dark = window.darker(150);
    const QColor mid = window.darker(130);
    // The shades the style draws frames and bevels with, derived from the window as Fusion
    // derives its own.
    QPalette look(QColor::fromRgba(windowText), window, window.lighter(150), dark, mid, text,
                  QColor::fromRgba(base));
    look.setColor(QPalette::Midlight, mid.lighter(110));
    look.setColor(QPalette::Button, window);
    look.setColor(QPalette::Shadow, dark.darker(135));
    look.setColor(QPalette::HighlightedText, QColor::fromRgba(highlightedText));
    look.setColor(QPalette::Active, QPalette::Highlight, QColor::fromRgba(highlight));
    look.setColor(QPalette::Inactive, QPalette::Highlight, QColor::fromRgba(highlight));
    // Colours set without a group apply to all groups, so the disabled ones must follow them or be
    // overwritten.
    look.setColor(QPalette::Disabled, QPalette::Highlight, QColor::fromRgba(disabledHighlight));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        look.setColor(QPalette::Disabled, role, QColor::fromRgba(disabledText));
    look.setColor(QPalette::Disabled, QPalette::Base, window);
    look.setColor(QPalette::Disabled, QPalette::Dark, QColor::fromRgba(disabledDark));
    look.setColor(QPalette::Disabled, QPalette::Shadow, dark.darker(135).lighter(150));
    QColor placeholder = text;
    placeholder.setAlpha(128);
    look.setColor(QPalette::PlaceholderText, placeholder);
    // Every role of every group named, so that none of the desktop's colours resolves into it.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            // Writing a brush back unchanged still marks the role as set, which is what stops
            // inheritance.
            if (r != QPalette::NoRole)
                look.setBrush(g, r, look.brush(g, r));
        }
    }
    return look;
}

void Palette::applyTo(QApplication &application) {
    // Fusion draws with the palette it is given; the platform's own styles may not.
    application.setStyle(QStringLiteral("Fusion"));
    application.setPalette(lightLook());
}

} // namespace chatdesk
