#pragma once

#include <QString>
#include <QVector>

// One visitor. Entry 0 of the visitor list is a placeholder with Id 0.
struct TPerson
{
    qint32 Id = 0;
    QString Name;
    QString Ort;
    QString Bem;
};

using PersonList = QVector<TPerson>;
