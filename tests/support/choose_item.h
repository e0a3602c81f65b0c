#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

// Picks item `index` in `combo` the way a user does: open the list, move, press Return.
inline void ChooseItem(QComboBox* combo, int index) {
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
}
