// A running copy of the program, as far as its recovery file goes: for the
// recovery tests to kill with SIGKILL. "once <folder>" writes the first
// state and waits; "loop <folder>" writes the two states in turn for ever.
// Each prints the path of its recovery file after its first write.
#include "recoverydata.h"
#include "recoverystore.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const bool loop = qstrcmp(argv[1], "loop") == 0;
    RecoveryStore store(QString::fromLocal8Bit(argv[2]));
    const RecoverySnapshot states[2] = {recoveryState(false), recoveryState(true)};
    QString error;
    if (!store.write(states[0], &error))
        return 1;
    std::printf("%s\n", qPrintable(store.filePath()));
    std::fflush(stdout);
    for (int round = 1;; ++round) {
        if (loop)
            store.write(states[round % 2], &error);
        else
            ::pause();
    }
}
