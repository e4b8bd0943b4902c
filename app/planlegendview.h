#pragma once

#include "seatplanrenderer.h"

#include <QWidget>

// The legend under the seat plan: the colours of the seats' states, the
// categories with their prices and the colours of the numbers, running on
// in centred lines as long as the narrowest page allows.
class PlanLegendView : public QWidget
{
    Q_OBJECT
public:
    explicit PlanLegendView(QWidget *parent = nullptr);

    // Shows these entries instead of the ones before (the prices changed).
    void setLegend(const PlanLegend &entries);
};
