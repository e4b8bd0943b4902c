#pragma once

class QWidget;

// For the start-up benchmark only: with PV_QUIT_AFTER_FIRST_PAINT=1 in the
// environment, the application quits once the window has painted for the
// first time (at once, without closing the window or saving anything), so a
// whole process can be timed from its start to the first painted window.
// Without it nothing changes.
void quitAfterFirstPaintIfAsked(QWidget *window);
