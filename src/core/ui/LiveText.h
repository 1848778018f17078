#pragma once

class QObject;
class QWidget;

// A widget whose text is data rather than a caption: a total, a date, a name,
// the logged-in user, a prompt that changes from call to call. The language
// files neither write nor set such a text. On a window it is the window's
// title; on a grid, its column titles. The widget's children keep their own
// texts.
void MarkLiveText(QWidget* widget);
bool IsLiveText(const QObject* object);
