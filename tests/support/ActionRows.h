#pragma once

#include "ui/settings/UserActionList.h"
#include "ui/settings/UserActionsDialog.h"

#include <QLabel>
#include <QPushButton>

// The row of the actions dialog that carries this label, or null when the dialog has none.
inline QPushButton *option(const chatdesk::UserActionsDialog *dialog, const QString &label) {
    for (auto *row : dialog->options()->findChildren<QPushButton *>("option")) {
        if (row->findChild<QLabel *>("label")->text() == label)
            return row;
    }
    return nullptr;
}
