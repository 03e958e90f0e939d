#pragma once

#include "ui/widgets/TitleBar.h"

#include <QWidget>

namespace chatdesk {

class Navigator;

// What the media pages share: the content pages' background, and an end to their sound as soon
// as they stop being on top.
class MediaPage : public QWidget {
    Q_OBJECT
public:
    explicit MediaPage(QWidget *parent = nullptr);

    // Puts the page on top of `navigator` with its title bar, in the header color unless told.
    void pushOn(Navigator &navigator, TitleBar bar);
    static TitleBar headerBar(const QString &title);

protected:
    // Called when another screen takes the top, the page's own going included.
    virtual void leftTop() {}
};

} // namespace chatdesk
