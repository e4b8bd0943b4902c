#pragma once

#include "appstate.h"
#include "fakedialogs.h"
#include "planview.h"
#include "seatplanrenderer.h"
#include "testprinters.h"
#include "tformmain.h"

#include <QLineEdit>
#include <QPrinter>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// A fresh window on a fresh state for each test.
struct FormFixture
{
    AppState state;
    FakeDialogs dialogs;
    TestPrinters printers;
    std::unique_ptr<TFormMain> form;

    FormFixture()
    {
        form = std::make_unique<TFormMain>(state, &dialogs, &printers);
    }

    // A point of the plan control where the seat's square is drawn.
    QPointF seatPoint(int seat, double fx = 0.5, double fy = 0.5) const
    {
        const TPlatz &s = state.Seats[seat];
        return plangeo::layoutToControl(QPointF(s.x0 + 15.5 * fx, s.y0 + 15.5 * fy),
                                        QSizeF(form->Image1->size()));
    }

    void press(const QPointF &pos, Qt::MouseButton button)
    {
        QMouseEvent e(QEvent::MouseButtonPress, pos, form->Image1->mapToGlobal(pos), button, button,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(form->Image1, &e);
        QMouseEvent r(QEvent::MouseButtonRelease, pos, form->Image1->mapToGlobal(pos), button, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(form->Image1, &r);
    }

    void move(const QPointF &pos)
    {
        QMouseEvent e(QEvent::MouseMove, pos, form->Image1->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(form->Image1, &e);
    }

    void clickSeat(int seat, Qt::MouseButton button = Qt::RightButton) { press(seatPoint(seat), button); }

    // Creates a visitor through "Neuer Besucher" and names it.
    void newVisitor(const QString &name)
    {
        dialogs.confirmAnswer = true;
        QTest::mouseClick(form->ButtonNeuGast, Qt::LeftButton);
        form->EditName->setText(name);
    }
};

// Sends what the window prints into the PDF file; an empty name stands for
// a printer that cannot start a job.
inline void printIntoPdf(TFormMain &w, const QString &file)
{
    pointPrinterAt(w.printer(), file);
}
