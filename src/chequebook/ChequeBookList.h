#pragma once

#include <QGroupBox>
#include <QPointer>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pq::db {
class Connection;
}
namespace pq::ui {
class DatePicker;
}

namespace pq::chequebook {

// The cheque books of the bank shown on the cheque book form: a small list of its books with
// each one's leaves used, spoiled and free, the fields to add, change or delete a book, the
// spoiling of a leaf that never held a payment, and the cheque book report. Changes are written
// at once, each on its own button.
class ChequeBookList final : public QGroupBox
{
    Q_OBJECT

public:
    explicit ChequeBookList(QWidget *parent = nullptr);

    // Shows the books of this bank (0: none) read through connection.
    void showBank(db::Connection *connection, int bankId, const QString &bankName);

    QPointer<QTableWidget> lstBooks;
    QPointer<QLineEdit> txtFirstLeaf;
    QPointer<QLineEdit> txtLastLeaf;
    QPointer<ui::DatePicker> dtpReceived;
    QPointer<QPushButton> cmdAddBook;
    QPointer<QPushButton> cmdChangeBook;
    QPointer<QPushButton> cmdDeleteBook;
    QPointer<QLineEdit> txtLeaf;
    QPointer<QLineEdit> txtReason;
    QPointer<QPushButton> cmdSpoilLeaf;
    QPointer<QPushButton> cmdReport;

private:
    void refresh();
    void bookChosen();
    // The book selected in the list; 0, after saying so, when none is.
    int chosenBookId();
    void addBook();
    void changeBook();
    void deleteBook();
    void spoilLeaf();
    void printReport();
    void run(const std::function<void()> &step);

    db::Connection *m_connection = nullptr;
    int m_bankId = 0;
    QString m_bankName;
};

} // namespace pq::chequebook
