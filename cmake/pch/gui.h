// The Qt Gui headers most sources here include, above those of Qt Core.
#include "core.h"
#include <QAccessible>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QTextLayout>
#include <QWheelEvent>
