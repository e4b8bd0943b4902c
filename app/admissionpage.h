#pragma once

#include "admissionresult.h"

#include <QWidget>

class ConcertDocument;
class QLabel;
class QLineEdit;
class QPushButton;
class SearchField;

// "Einlass": the page at the door. One field takes what a scanner types
// (a ticket's code and Enter) or the first letters of a name; the result
// stands big under it, green when the holder may go in, red otherwise. The
// page only shows; what the operator asks is signalled, and the window asks
// the document.
class AdmissionPage : public QWidget
{
    Q_OBJECT
public:
    explicit AdmissionPage(const ConcertDocument &model, QWidget *parent = nullptr);

    // Puts the keyboard into the code field: the scanner types into it.
    void focusCode();
    // Shows what the door is told; code is what "Zurücknehmen" would take
    // back (empty: nothing to take back).
    void showResult(const AdmissionResult &result, const QString &code);
    // The admitted and expected figures, after every change.
    void updateFigures();
    void setDesk(const QString &desk);

signals:
    void codeEntered(const QString &text);
    void visitorChosen(int index);
    void takeBackRequested(const QString &code);
    void deskTyped(const QString &desk);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void enter();

    const ConcertDocument &m_model;
    SearchField *m_code = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_details = nullptr;
    QWidget *m_result = nullptr;
    QPushButton *m_takeBack = nullptr;
    QLabel *m_figures = nullptr;
    QLabel *m_expected = nullptr;
    QLineEdit *m_desk = nullptr;
    QString m_shownCode;
};
