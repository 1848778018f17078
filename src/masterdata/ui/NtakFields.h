#pragma once

#include <QVariantMap>

struct AppContext;
class QComboBox;
class QLineEdit;
class TEditWindow;

// The four NTAK fields of the item and category edit windows: main and sub
// category (the subcategories follow the main one), unit and amount per
// piece. Empty fields: the item takes them from its category.
class NtakFields {
public:
    // Adds the rows to the window, filled from the row's ntak* columns.
    NtakFields(TEditWindow* window, const QVariantMap& row, const QString& inheritedText);
    // Writes the four columns into the values.
    void write(QVariantMap& values) const;
    // Before the window writes its row: a mapping it cannot write is shown
    // (NtakMappingRefusal) and true returned.
    static bool refused(AppContext& app, const QVariantMap& values);

private:
    void fillSubcategories();

    QComboBox* main_;
    QComboBox* sub_;
    QComboBox* unit_;
    QLineEdit* amount_;
};
