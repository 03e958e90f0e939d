// The Qt Widgets headers most sources here include, above those of Qt Gui.
#include "gui.h"
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
