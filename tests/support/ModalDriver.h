#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

class QWidget;

// Runs act on the next modal window that shows up (other than the one given),
// from the event loop of the modal window that is running then. When none
// shows up within 30 seconds the test fails and the wait ends.
void OnNextModal(std::function<void(QWidget*)> act, QWidget* other = nullptr);

// The named child of w; a missing one fails the test.
template <class T> T* child(QObject* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Types text key by key (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text);
