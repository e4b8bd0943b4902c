#pragma once

#include "windowcontrols.h"
#include "appsettings.h"
#include "documentsetup.h"
#include "concertdocument.h"
#include "fakedialogs.h"
#include "planview.h"
#include "seatplanrenderer.h"
#include "testprinters.h"
#include "testsettings.h"
#include "pricebox.h"
#include "seatplanpage.h"
#include "tablepage.h"
#include "tformmain.h"
#include "ticketprintjob.h"
#include "visitorpage.h"
#include "visitortable.h"
#include "collation.h"

#include <QLineEdit>
#include <QPrinter>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Types each character as a key press carrying its text, so that letters
// beyond ASCII reach the field as an operator's keyboard sends them.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// A fresh window on a fresh state for each test.
struct FormFixture
{
    ConcertDocument model;
    const BookingState &state = model.state();
    FakeDialogs dialogs;
    TestPrinters printers;
    QTemporaryDir recoveryDir; // the window's recovery files stay in the test's own folder
    std::unique_ptr<TFormMain> form;

    // The window's recovery files go to the given folder, or one of the
    // fixture's own.
    explicit FormFixture(const QString &recoveryFolder = QString())
    {
        // Every window of a test opens as designed, whatever an earlier
        // window kept (its size, the titles).
        keepSettingsInTestFolder();
        AppSettings().clear();
        form = std::make_unique<TFormMain>(model, &dialogs, &printers,
                                           recoveryFolder.isEmpty() ? recoveryDir.path() : recoveryFolder);

    }

    // Sets the concert up as a file or a restored run would leave it, through
    // the document's restore (no step to undo; the views follow).
    template<class Change>
    void setUp(Change change)
    {
        setUpDocument(model, change);
    }

    // A point of the plan control where the seat's square is drawn.
    QPointF seatPoint(int seat, double fx = 0.5, double fy = 0.5) const
    {
        const Seat &s = state.seats[seat];
        return plangeo::layoutToControl(QPointF(s.x0 + 15.5 * fx, s.y0 + 15.5 * fy),
                                        QSizeF(control<PlanView>(form, "planView")->size()));
    }

    void press(const QPointF &pos, Qt::MouseButton button)
    {
        QMouseEvent e(QEvent::MouseButtonPress, pos, control<PlanView>(form, "planView")->mapToGlobal(pos), button, button,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(control<PlanView>(form, "planView"), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, pos, control<PlanView>(form, "planView")->mapToGlobal(pos), button, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(control<PlanView>(form, "planView"), &r);
    }

    void move(const QPointF &pos)
    {
        QMouseEvent e(QEvent::MouseMove, pos, control<PlanView>(form, "planView")->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(control<PlanView>(form, "planView"), &e);
    }

    void clickSeat(int seat, Qt::MouseButton button = Qt::RightButton) { press(seatPoint(seat), button); }

    // Creates a visitor through "Neuer Besucher" and names it.
    void newVisitor(const QString &name)
    {
        dialogs.confirmAnswer = true;
        QTest::mouseClick(control<QPushButton>(form, "newVisitorButton"), Qt::LeftButton);
        control<QLineEdit>(form, "nameEdit")->setText(name);
    }
};

// Sends what the window prints into the PDF file; an empty name stands for
// a printer that cannot start a job.
inline void printIntoPdf(TFormMain &w, const QString &file)
{
    pointPrinterAt(w.tickets->printer(), file);
}
