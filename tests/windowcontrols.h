#pragma once

#include "concertactions.h"
#include "planview.h"
#include "pricebox.h"
#include "wholenumberbox.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtGlobal>

#include <memory>

// A control of the window, found by its name as an operator finds it by its
// place: the pages keep their controls to themselves. A missing one ends the
// run at once, naming it.
template <class W>
W *control(const QObject *window, const char *name)
{
    W *found = window->findChild<W *>(QLatin1String(name));
    if (!found)
        qFatal("The window has no control \"%s\" of that type", name);
    return found;
}

template <class W, class Window>
W *control(const std::unique_ptr<Window> &window, const char *name)
{
    return control<W>(window.get(), name);
}
