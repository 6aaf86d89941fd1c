/*
 * Builds the part chooser: a field box, a search line and two grids on a stack, one over the data
 * module's SpartsT dataset and one over SrchMItems, with setCatalogue choosing which grid and
 * which dataset are live. Each showing reopens the chosen dataset and empties the search box.
 * Every edit of the search text, and Enter, Return or F2 in the box, runs search, which moves the
 * dataset's current record to the match or sends the miss message through the notifier. OK, the
 * default button and a double-click on a row all accept, and the choice is then read from list().
 */
#include "TSearchDlg.h"

#include "Lists.h"

#include "ui/DatasetModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orbalt::stock {

namespace {

// The stock grid's columns in display order; stockTitles holds their captions in the same order,
// because retranslate hands the titles over as one list. Description, at index 3, is the column
// widened in the constructor.
const QStringList stockColumns{QStringLiteral("StoreN"),  QStringLiteral("VendorNo"),  QStringLiteral("PartNo"),
                               QStringLiteral("Description"), QStringLiteral("OnHand"), QStringLiteral("Cost"),
                               QStringLiteral("ListPrice"), QStringLiteral("PPrice"),  QStringLiteral("ExpDate")};
// The catalogue grid's columns; catalogueTitles follows this order, and Description sits at index
// 1 here.
const QStringList catalogueColumns{QStringLiteral("PartNo"), QStringLiteral("Description"), QStringLiteral("UnitKind"),
                                   QStringLiteral("Cost"),   QStringLiteral("ListPrice"),   QStringLiteral("PPrice"),
                                   QStringLiteral("ExpDate")};

// The captions are only marked for translation here. retranslate passes each one through tr(), and
// that lookup uses the class context named in every QT_TRANSLATE_NOOP.
char const* const stockTitles[] = {
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Store"),      QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Vendor"),
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "PartNo"),     QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Description"),
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "On Hand"),    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Cost"),
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "List Price"), QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Second Price"),
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Expiry Date")};
char const* const catalogueTitles[] = {
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "PartNo"),     QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Description"),
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Unit"),       QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Cost"),
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "List Price"), QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Second Price"),
    QT_TRANSLATE_NOOP("orbalt::stock::TSearchDlg", "Expiry Date")};

// Prefix test on the value's text form, ignoring case. A null value becomes an empty string, which
// matches only an empty prefix, and both callers skip empty text before they get here.
bool beginsWith(QVariant const& value, QString const& text)
{
    return value.toString().startsWith(text, Qt::CaseInsensitive);
}

} // namespace

TSearchDlg::TSearchDlg(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TSearchDlg"));
    setModal(true);
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("Field"));
    m_field->addItems({QStringLiteral("PartNo"), QStringLiteral("Description")});
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Search"));
    // 20 characters while PartNo is the chosen field; the field-box handler below switches between
    // 20 and 80.
    m_search->setMaxLength(20);
    // The dialog filters the search box's key presses, so that Enter and F2 search instead of
    // reaching the default OK button.
    m_search->installEventFilter(this);
    m_stockModel = new ui::DatasetModel(dm.SpartsT, stockColumns, this);
    m_catalogueModel = new ui::DatasetModel(dm.SrchMItems, catalogueColumns, this);
    m_grids = new QStackedWidget(this);
    // The stock grid is added first (stack index 0) and the catalogue grid second (index 1);
    // setCatalogue depends on that order.
    for (auto* model : {m_stockModel, m_catalogueModel}) {
        QTableView* grid = makeListGrid(m_grids, QStringLiteral("Parts"));
        model->followSelection(grid);
        // Sets the Description column to 240 pixels: it is section 3 among the stock columns and
        // section 1 among the catalogue columns.
        grid->horizontalHeader()->resizeSection(model == m_stockModel ? 3 : 1, 240);
        connect(grid, &QTableView::doubleClicked, this, &QDialog::accept);
        m_grids->addWidget(grid);
    }
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_field);
    top->addWidget(m_search, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grids, 1);
    layout->addLayout(buttons);

    connect(m_field, &QComboBox::currentIndexChanged, this, [this] {
        // Descriptions are longer than part numbers.
        m_search->setMaxLength(chosenField() == u"PartNo" ? 20 : 80);
    });
    // textEdited fires only on user edits, so the clear() in showEvent does not start a search.
    // Searching on each keystroke keeps the current record on the typed prefix, and an emptied box
    // leaves the position where it was.
    connect(m_search, &QLineEdit::textEdited, this, [this](QString const& text) {
        if (!text.isEmpty())
            search(text);
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
}

// The field box entries keep index 0 for PartNo and index 1 for Description whatever their
// translated text, because chosenField reads the index and not the text.
void TSearchDlg::retranslate()
{
    setWindowTitle(tr("Select a Part"));
    m_field->setItemText(0, tr("PartNo"));
    m_field->setItemText(1, tr("Description"));
    QStringList titles;
    for (char const* t : stockTitles)
        titles << tr(t);
    m_stockModel->setTitles(titles);
    titles.clear();
    for (char const* t : catalogueTitles)
        titles << tr(t);
    m_catalogueModel->setTitles(titles);
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
}

void TSearchDlg::setCatalogue(bool catalogue)
{
    // m_catalogue selects the dataset used by list() and search, and the stack index selects the
    // grid, so the two change together.
    m_catalogue = catalogue;
    m_grids->setCurrentIndex(catalogue ? 1 : 0);
}

QTableView* TSearchDlg::grid() const
{
    // Every page of the stack is a QTableView built in the constructor, so the current page is
    // cast straight to that type.
    return static_cast<QTableView*>(m_grids->currentWidget());
}

db::Dataset& TSearchDlg::list() const
{
    return m_catalogue ? m_dm.SrchMItems : m_dm.SpartsT;
}

void TSearchDlg::showEvent(QShowEvent* event)
{
    // The current list is reopened through the data module's attempt wrapper before each showing,
    // so the grid does not keep stale rows from an earlier use.
    m_dm.attempt([this] { openFresh(list()); });
    m_search->clear();
    LocalizedDialog::showEvent(event);
    // Focus goes to the search box only after the base showEvent has run.
    m_search->setFocus();
}

QString TSearchDlg::chosenField() const
{
    // The column name is chosen by index, so it stays English in both languages.
    return m_field->currentIndex() == 1 ? QStringLiteral("Description") : QStringLiteral("PartNo");
}

bool TSearchDlg::search(QString const& text)
{
    db::Dataset& ds = list();
    QString const field = chosenField();
    int found = -1;
    // If the dataset is not active, found stays at -1 and the miss message is shown.
    if (ds.isActive()) {
        if (m_catalogue) {
            // In the catalogue the first row in dataset order whose field matches wins.
            for (int r = 0; r < ds.recordCount() && found < 0; ++r)
                if (beginsWith(ds.valueAtRow(r, field), text))
                    found = r;
        } else {
            // Among the stock items the one expiring first (then the lowest number) is found;
            // its first stock row becomes current.
            QDate bestDate;
            QString bestPart;
            for (int r = 0; r < ds.recordCount(); ++r) {
                if (!beginsWith(ds.valueAtRow(r, field), text))
                    continue;
                QDate const exp = ds.valueAtRow(r, u"ExpDate").toDate();
                QString const part = ds.valueAtRow(r, u"PartNo").toString();
                // After the first match, a row without a valid expiry date beats a dated one, an
                // earlier date beats a later one, and on equal dates the smaller PartNo string
                // wins. On a full tie the earlier row is kept. For example, dated rows for
                // 2005-01-01 and 2004-06-01 give the 2004-06-01 row, and an undated match beats
                // both.
                bool const earlier = found < 0 || (exp.isValid() != bestDate.isValid() ? !exp.isValid()
                                                   : exp != bestDate                    ? exp < bestDate
                                                                                        : part < bestPart);
                if (earlier) {
                    found = r;
                    bestDate = exp;
                    bestPart = part;
                }
            }
            // Moves back to the first row in dataset order that holds the winning PartNo. For
            // example, if rows 0 and 4 both hold A100 and row 4 won, found becomes 0.
            for (int r = 0; r < found; ++r)
                if (ds.valueAtRow(r, u"PartNo").toString() == bestPart) {
                    found = r;
                    break;
                }
        }
    }
    // On a miss the current record stays where it was.
    if (found < 0) {
        m_notifier.inform(tr("No matching record found."));
        return false;
    }
    m_dm.attempt([&] { ds.setRecNo(found); });
    return true;
}

bool TSearchDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter or F2 in the search box searches again.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        int const key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are consumed here even when the box is empty, so the default OK button
        // is never triggered from the search box. All other keys go on to the base class.
        if (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!m_search->text().isEmpty())
                search(m_search->text());
            return true;
        }
    }
    return LocalizedDialog::eventFilter(watched, event);
}

} // namespace orbalt::stock
