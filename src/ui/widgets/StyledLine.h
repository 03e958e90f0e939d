#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>

namespace chatdesk {

// A line of text made of pieces, some coloured or bolder, one of which may be a link; centred,
// and wrapped at word ends when asked to. It does with one text layout what a rich-text label
// does with a whole document, which the login screen's lines paid for again at every width the
// layouts asked about.
class StyledLine : public QWidget {
    Q_OBJECT
public:
    struct Piece {
        // An invalid colour is the widget's own text colour.
        Piece(const QString &text, const QColor &color = {}, QFont::Weight weight = QFont::Normal,
              bool link = false)
            : text(text), color(color), weight(weight), link(link) {}

        QString text;
        QColor color;
        QFont::Weight weight;
        bool link;
    };

    explicit StyledLine(QWidget *parent = nullptr);

    void setPieces(const QList<Piece> &pieces);
    // The pieces' texts together.
    QString text() const { return _text; }
    // The words of the link piece; empty when there is none.
    QString linkText() const;
    // Does what a click on the link does.
    void activateLink();
    void setWordWrap(bool on);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _wordWrap; }
    int heightForWidth(int width) const override;

signals:
    // A click on the link piece.
    void linkActivated();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Extent {
        qreal widestLine;
        qreal height;
    };
    void rebuild();
    // Lays the text out for the width, unless it already is; what it takes there is always among
    // the measured extents.
    Extent layOut(qreal width) const;
    // What the text takes at the width, laid out once for each width the layouts ask about:
    // every new layout shapes the text again.
    Extent measure(qreal width) const;
    QPointF textOrigin() const;
    // Where the link's words lie, a rectangle per line they take.
    QList<QRectF> linkRects() const;
    bool overLink(const QPoint &position) const;

    QString _text;
    QList<QTextLayout::FormatRange> _formats;
    // Where the link piece starts and ends in the text; empty when there is none.
    int _linkStart = 0;
    int _linkEnd = 0;
    bool _wordWrap = false;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool _pressedOnLink = false;
    mutable QTextLayout _layout;
    mutable qreal _laidOutWidth = -1;
    mutable QHash<qreal, Extent> _extents;
};

} // namespace chatdesk
