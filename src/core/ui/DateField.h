#pragma once

#include <QDateEdit>

// A date field with a drop-down calendar, written "2011.01.05.".
class DateField : public QDateEdit {
public:
    explicit DateField(const QDate& d, QWidget* parent = nullptr);
};
