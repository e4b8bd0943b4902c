#pragma once

#include <QString>
#include <QVector>

// One visitor. Entry 0 of the visitor list is a placeholder with id 0.
struct Visitor
{
    qint32 id = 0;  // the visitor's number; seats refer to it
    QString name;
    QString place;
    QString remark;
};

using VisitorList = QVector<Visitor>;
