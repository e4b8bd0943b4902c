#pragma once

#include "userdialogs.h"

#include <QStringList>

#include <optional>

// Answers the program's questions in tests and records what was asked.
class FakeDialogs : public UserDialogs
{
public:
    bool confirmAnswer = true;
    SaveAnswer saveAnswer = Cancel;
    QString openAnswer;
    QString saveAsAnswer;
    bool printAnswer = true;
    // Answers to the Yes/No questions in turn; once used up, confirmAnswer.
    QList<bool> confirmAnswers;
    // The password typed; none: the question is cancelled.
    std::optional<QString> passwordAnswer;
    // The index of the button a choice is answered with; the buttons
    // offered last are kept.
    int chooseAnswer = 0;
    QStringList chooseButtons;
    int chooseDefault = -1;

    QStringList questions;
    QStringList errors;
    QStringList infos;
    int printDialogs = 0;

    bool confirm(QWidget *, const QString &question) override
    {
        questions << question;
        return confirmAnswers.isEmpty() ? confirmAnswer : confirmAnswers.takeFirst();
    }
    void error(QWidget *, const QString &message) override { errors << message; }
    void information(QWidget *, const QString &message) override { infos << message; }
    SaveAnswer askSaveBeforeClose(QWidget *, const QString &question) override
    {
        questions << question;
        return saveAnswer;
    }
    int choose(QWidget *, const QString &question, const QStringList &buttons, int defaultButton) override
    {
        questions << question;
        chooseButtons = buttons;
        chooseDefault = defaultButton;
        return chooseAnswer;
    }
    QString openFileName(QWidget *, const QString &) override { return openAnswer; }
    QString saveFileName(QWidget *, const QString &) override
    {
        questions << QStringLiteral("Speichern unter");
        return saveAsAnswer;
    }
    bool print(QWidget *, QPrinter *) override
    {
        ++printDialogs;
        return printAnswer;
    }
    bool password(QWidget *, const QString &question, QString *typed) override
    {
        questions << question;
        if (!passwordAnswer)
            return false;
        *typed = *passwordAnswer;
        return true;
    }
};
