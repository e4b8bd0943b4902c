// The door at work, as the journal's crash test kills it: reads the concert
// named on the command line (with its journals), then admits every code of
// the code file that is not in yet, one after another. It prints, each line
// flushed at once:
//   "read <problems>"  the concert is read; how many journal lines were skipped
//   "done <code>"      the ticket was admitted (and is in the journal)
//   "already <code>"   the ticket was in before
//   "end"              every code is through
#include "concertdocument.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    ConcertDocument doc;
    QString error;
    if (!doc.read(args.at(1), &error)) {
        say("error " + error.toUtf8());
        return 3;
    }
    say("read " + QByteArray::number(doc.journalProblems().size()));
    QFile codes(args.at(2));
    if (!codes.open(QIODevice::ReadOnly))
        return 4;
    for (const QByteArray &line : codes.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const AdmissionResult r = doc.admit(QString::fromLatin1(line));
        if (r.outcome == AdmissionResult::Admitted)
            say("done " + line);
        else if (r.outcome == AdmissionResult::AlreadyAdmitted)
            say("already " + line);
        else
            say("error " + line + ' ' + r.headline.toUtf8());
    }
    say("end");
    return 0;
}
