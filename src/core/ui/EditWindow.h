#pragma once

#include <QDialog>
#include <QHash>
#include <QVariantMap>
#include <optional>

struct AppContext;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

// The edit window of a list: a small modal dialog with one field per column,
// "OK" and "Mégsem". "OK" writes the row; a failed write shows the reason and
// keeps the window open with everything typed. Enter moves to the next field,
// Ctrl+Enter performs "OK"; a focused field turns sky blue.
class TEditWindow : public QDialog {
    Q_OBJECT
public:
    TEditWindow(AppContext& app, const QString& windowName, const QString& caption,
                QWidget* parent);

    // Where "OK" writes: a new row (key assigned on writing) or the row with the key.
    void setTarget(const QString& table, const QString& keyField, bool insert, int key);
    // Shows the window; the saved key, or -1 when cancelled.
    int run();
    int savedKey() const { return savedKey_; }
    bool isInsert() const { return insert_; }

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // A text field limited to the column's width; upper: typed letters become
    // capitals; boldPixels: a bold font of that height.
    QLineEdit* addText(const QString& label, const QString& column, bool upper = false,
                       int boldPixels = 0);
    QCheckBox* addCheck(const QString& caption);
    void addRow(const QString& label, QWidget* field);
    void addRow(QWidget* field);
    // Gives the focus to the first field that takes typing; run() calls it.
    void focusFirstField();
    QFormLayout* form() const { return form_; }

    // "I" or "N" of a check box, and the other way round.
    static QString flag(const QCheckBox* box);
    static void setFlag(QCheckBox* box, const QVariant& v);

protected:
    // The values "OK" writes.
    virtual QVariantMap values() const = 0;
    // Writes the row; true on success. The default writes values() into the
    // target and shows a failure with the post error text.
    virtual bool post();
    // The message of a failed post; the lists prefix the engine's message.
    virtual QString postErrorText(const QString& engineMessage) const;

    AppContext& app() const { return app_; }
    void keyPressEvent(QKeyEvent* event) override;
    // Esc or the window's close button with changes not saved asks whether to
    // save them, drop them or stay; "Mégsem" drops them without a question.
    void reject() override;

private:
    void onOk();

    AppContext& app_;
    QString windowName_;
    QString table_;
    QString keyField_;
    bool insert_ = false;
    int key_ = -1;
    int savedKey_ = -1;
    // The values as the window opened (run()); empty until then.
    std::optional<QVariantMap> opened_;
    QHash<QString, QString> captions_; // column -> caption of its field
    QFormLayout* form_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
