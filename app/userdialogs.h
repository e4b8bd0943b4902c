#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// Every question and message box goes through this seam so tests can answer
// them without a modal loop.
class UserDialogs
{
public:
    enum SaveAnswer { Save, Discard, Cancel };

    virtual ~UserDialogs() = default;
    // Yes/No question, No being the default; true for Yes.
    virtual bool confirm(QWidget *parent, const QString &question) = 0;
    // The error box; the text already carries its full stop.
    virtual void error(QWidget *parent, const QString &message) = 0;
    virtual void information(QWidget *parent, const QString &message) = 0;
    virtual SaveAnswer askSaveBeforeClose(QWidget *parent, const QString &question) = 0;
    // A question answered by one of the buttons, named in their order; the
    // last one cancels (Escape and closing the box choose it). Returns the
    // index of the button chosen.
    virtual int choose(QWidget *parent, const QString &question, const QStringList &buttons, int defaultButton) = 0;
    // Open-file dialog; empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &filter) = 0;
    // Save-file dialog; empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &filter) = 0;
    // Print dialog for the given printer; true when confirmed.
    virtual bool print(QWidget *parent, QPrinter *printer) = 0;
    // Asks for a password, typed unseen; false when cancelled.
    virtual bool password(QWidget *parent, const QString &question, QString *typed) = 0;
};

// The real dialogs of the running program.
class MessageBoxDialogs : public UserDialogs
{
public:
    bool confirm(QWidget *parent, const QString &question) override;
    void error(QWidget *parent, const QString &message) override;
    void information(QWidget *parent, const QString &message) override;
    SaveAnswer askSaveBeforeClose(QWidget *parent, const QString &question) override;
    int choose(QWidget *parent, const QString &question, const QStringList &buttons, int defaultButton) override;
    QString openFileName(QWidget *parent, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &filter) override;
    bool print(QWidget *parent, QPrinter *printer) override;
    bool password(QWidget *parent, const QString &question, QString *typed) override;
};
