// The report-view list with real mouse clicks and keys sent to it: check marks
// raise itemCheck only when the user changes them (also while a handler changes
// others), header clicks reach the window, the sort by text, and the looks of a
// cell.
#include "platform/ui/list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lista = std::make_unique<ui::ListView>();
        lista->resize(400, 200);
        lista->addColumn(QString(), 300);
        lista->addColumn(QStringLiteral("Código"), 1500);
        lista->addColumn(QStringLiteral("Cantidad"), 1500);
        lista->setCheckboxes(true);
        for (const char *c : {"9", "10", "b", "A"})
            fila(QString::fromLatin1(c));
        lista->show();
        lista->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(lista.get()));
        QObject::connect(lista.get(), &ui::ListView::itemCheck, [this](int row) {
            checks << row;
            if (alTildar)
                alTildar(row);
        });
        QObject::connect(lista.get(), &ui::ListView::itemClick, [this](int row) { clicks << row; });
        QObject::connect(lista.get(), &ui::ListView::columnClick, [this](int c) { columnas << c; });
    }
    void fila(const QString &codigo)
    {
        const int r = lista->addRow();
        lista->setText(r, 1, codigo);
        lista->setText(r, 2, QString::number(r));
    }
    void clicEnCasilla(int row)
    {
        const QPoint p = lista->checkBoxRect(row).center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
    }
    QStringList codigos() const
    {
        QStringList out;
        for (int i = 0; i < lista->count(); ++i)
            out << lista->text(i, 1);
        return out;
    }

    std::unique_ptr<ui::ListView> lista;
    QList<int> checks, clicks, columnas;
    std::function<void(int)> alTildar;
};

} // namespace

TEST_F(ListViewTest, OnlyTheUsersCheckChangesRaiseItemCheck)
{
    clicEnCasilla(1);
    EXPECT_EQ(checks, QList<int>{1});
    EXPECT_TRUE(lista->isChecked(1));
    EXPECT_TRUE(clicks.isEmpty());   // a click that only ticked raises no itemClick

    // A change by code raises nothing, also from inside a handler.
    alTildar = [this](int row) {
        for (int i = 0; i < lista->count(); ++i)
            lista->setChecked(i, false);
        lista->setChecked(row, true);
    };
    clicEnCasilla(2);
    EXPECT_EQ(checks, (QList<int>{1, 2}));
    EXPECT_FALSE(lista->isChecked(1));
    EXPECT_TRUE(lista->isChecked(2));
    lista->setChecked(0, true);
    EXPECT_EQ(checks.size(), 2);

    // The space bar on the current row is the user's too.
    alTildar = nullptr;
    lista->setFocus();
    lista->setSelectedRow(3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(checks.last(), 3);
    EXPECT_TRUE(lista->isChecked(3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(lista->isChecked(3));
    EXPECT_EQ(checks.size(), 4);
}

// A row that joins the list whole, with its picture and a kept value, is a row
// like the others: unchecked, and the user's tick raises itemCheck.
TEST_F(ListViewTest, ARowAppendedWholeKeepsItsIconAndValueAndTicksAsTheOthers)
{
    QPixmap pintura(16, 16);
    pintura.fill(Qt::red);
    const int r = lista->appendRow({QString(), QStringLiteral("Z|'--\xff"), QStringLiteral("7")}, QIcon(pintura), 3);
    const int sinNada = lista->appendRow({QString(), QStringLiteral("Y")}, QIcon(), QVariant());
    QApplication::processEvents();
    EXPECT_EQ(lista->text(r, 1), QStringLiteral("Z|'--\xff"));
    EXPECT_FALSE(lista->topLevelItem(r)->icon(0).isNull());
    EXPECT_TRUE(lista->topLevelItem(sinNada)->icon(0).isNull());
    EXPECT_EQ(lista->rowData(r).toInt(), 3);
    EXPECT_FALSE(lista->rowData(sinNada).isValid());
    EXPECT_FALSE(lista->isChecked(r));
    EXPECT_TRUE(checks.isEmpty());
    clicEnCasilla(r);
    EXPECT_EQ(checks, QList<int>{r});
    EXPECT_TRUE(lista->isChecked(r));
}

TEST_F(ListViewTest, ClicksAndArrowKeysNameTheRow)
{
    const QRect r = lista->visualItemRect(lista->topLevelItem(2));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.center().x() + 60, r.center().y()));
    EXPECT_EQ(clicks, QList<int>{2});
    EXPECT_EQ(lista->selectedRow(), 2);
    lista->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(clicks, (QList<int>{2, 3}));
    EXPECT_TRUE(checks.isEmpty());
}

TEST(ListViewKeys, CellsWithASortKeyGoByIt)
{
    // Texts that do not sort as their values (dates without a century, amounts),
    // a cell without a key (an empty date) and two equal keys.
    ui::ListView lista;
    lista.setColumnCount(2);
    const double sin = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *id, *texto;
        double clave;
    } filas[] = {{"a", "05/01/30", 47483}, {"b", "31/12/99", 36525}, {"c", "", sin},
                 {"d", "02/06/26", 46175}, {"e", "02/06/26", 46175}};
    for (const auto &f : filas) {
        const double claves[] = {sin, f.clave};
        lista.appendRow({QLatin1String(f.id), QLatin1String(f.texto)}, QIcon(), QVariant(), claves);
    }
    const auto ids = [&] {
        QString r;
        for (int i = 0; i < lista.count(); ++i)
            r += lista.text(i, 0);
        return r;
    };
    lista.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(ids(), QStringLiteral("cbdea"));
    lista.sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(ids(), QStringLiteral("adebc"));
    EXPECT_EQ(lista.sortKey(0, 1), 47483);
    EXPECT_TRUE(std::isnan(lista.sortKey(4, 1)));
    EXPECT_TRUE(std::isnan(lista.sortKey(0, 0)));
}

TEST_F(ListViewTest, HeaderClicksReachTheWindowAndTheSortIsByText)
{
    QHeaderView *h = lista->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
    EXPECT_EQ(columnas, QList<int>{1});
    EXPECT_EQ(codigos(), (QStringList{"9", "10", "b", "A"}));   // the list does not sort itself

    lista->setChecked(0, true);
    lista->setCellBold(0, 1, true);
    lista->setSelectedRow(0);
    lista->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(codigos(), (QStringList{"b", "A", "9", "10"}));
    lista->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(codigos(), (QStringList{"10", "9", "A", "b"}));   // texts: "10" before "9", case ignored
    // The row's mark, look and selection moved with it.
    EXPECT_TRUE(lista->isChecked(1));
    EXPECT_TRUE(lista->cellBold(1, 1));
    EXPECT_EQ(lista->selectedRow(), 1);
    EXPECT_TRUE(checks.isEmpty());
}

TEST_F(ListViewTest, ColumnsWidthsCellLooksAndRemoval)
{
    EXPECT_EQ(lista->columns(), 3);
    EXPECT_EQ(lista->columnCaption(1), QStringLiteral("Código"));
    EXPECT_EQ(lista->columnWidthTwips(1), 1500);
    lista->setColumnWidthTwips(2, 0);
    EXPECT_EQ(lista->columnWidthTwips(2), 0);

    lista->setCellBold(1, 2, true);
    lista->setCellColor(1, 2, QColor(255, 128, 0));
    EXPECT_TRUE(lista->cellBold(1, 2));
    EXPECT_FALSE(lista->cellBold(1, 1));
    EXPECT_EQ(lista->cellColor(1, 2), QColor(255, 128, 0));
    EXPECT_FALSE(lista->cellColor(1, 1).isValid());

    lista->removeRow(0);
    EXPECT_EQ(codigos(), (QStringList{"10", "b", "A"}));
    EXPECT_EQ(lista->text(7, 1), QString());
    lista->setCheckboxes(false);
    EXPECT_FALSE(lista->isChecked(0));
    EXPECT_TRUE(lista->checkBoxRect(0).isEmpty());
    lista->clearColumns();
    EXPECT_EQ(lista->columns(), 0);
    EXPECT_EQ(lista->count(), 0);
}
