#include "frmeditor.h"

#include "inputlength.h"
#include "fieldlimits.h"
#include "orbandel_version.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>

using Process::Counter;

namespace {

// The layout is drawn in twips, 1/1440 inch: 15 to a pixel at 96 dpi.
constexpr int ClientWidth = 4020;
constexpr int ClientHeight = 2640;

struct FieldLayout {
    Counter counter;
    int labelIndex;
    const char *caption;
    int labelTop;
    int fieldTop;
    int inputLength;
};

// Top to bottom; the labels keep the indices the window has always had.
constexpr std::array<FieldLayout, Process::CounterCount> Fields{{
    {Counter::Lives,       6, QT_TRANSLATE_NOOP("frmEditor", "Lives:"),         160,  120, 2},
    {Counter::Coins,       0, QT_TRANSLATE_NOOP("frmEditor", "Coins:"),         780,  720, 2},
    {Counter::DragonCoins, 1, QT_TRANSLATE_NOOP("frmEditor", "Dragon Coins:"), 1380, 1320, 1},
    {Counter::Stars,       2, QT_TRANSLATE_NOOP("frmEditor", "Stars:"),        1980, 1920, 2},
}};
constexpr int LabelLeft = 120;
constexpr int FieldLeft = 1440;
constexpr int FieldWidth = 495;
constexpr int FieldHeight = 315;

// The same in every language.
QString title()
{
    return QStringLiteral(ORBANDEL_PRODUCT_NAME);
}

// The file a drag carries when it carries exactly one local file, else empty.
// A folder is no file to open, so it is refused while it is dragged, not
// only once it is dropped.
QString draggedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    if (QFileInfo(path).isDir())
        return {};
    return path;
}

// Takes a drag that carries one local file as a copy (or a link), never as a
// move: a file manager may delete the source of a move once it is dropped.
// Anything else is ignored, which shows the no-drop pointer.
bool takeDrag(QDropEvent *event)
{
    if (draggedFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return false;
    }
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else {
        event->ignore();
        return false;
    }
    event->accept();
    return true;
}

} // namespace

frmEditor::frmEditor(Prompts &prompts, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts),
      OSdlg(prompts)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(title());
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    setFont(font);

    createControls();
    createMenus();
    setAcceptDrops(true);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen();
    txtLives->setFocus();
}

void frmEditor::createControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(pixels(ClientWidth), pixels(ClientHeight));
    setCentralWidget(client);

    for (const FieldLayout &place : Fields) {
        auto *label = new QLabel(tr(place.caption), client);
        label->setObjectName(QStringLiteral("Label1"));
        label->setProperty("index", place.labelIndex);
        label->move(pixels(LabelLeft), pixels(place.labelTop));
        label->adjustSize();

        auto *field = new QLineEdit(client);
        const char *name = Process::entryFor(place.counter).field;
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(pixels(FieldLeft), pixels(place.fieldTop), pixels(FieldWidth), pixels(FieldHeight));
        field->setValidator(new InputLength(place.inputLength, field));
        // A drop anywhere on the window is a file to open, never text for a field.
        field->setAcceptDrops(false);
        label->setBuddy(field);

        const qint16 maximum = qint16(Process::entryFor(place.counter).maximum);
        connect(field, &QLineEdit::textChanged, this, [field, maximum] { Process::LimitField(*field, maximum); });
        m_fields[std::size_t(place.counter)] = field;
    }
    txtLives = m_fields[std::size_t(Counter::Lives)];
    txtCoins = m_fields[std::size_t(Counter::Coins)];
    txtDc = m_fields[std::size_t(Counter::DragonCoins)];
    txtStars = m_fields[std::size_t(Counter::Stars)];
    setTabOrder(txtLives, txtCoins);
    setTabOrder(txtCoins, txtDc);
    setTabOrder(txtDc, txtStars);

    auto *image = new QLabel(client);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(QStringLiteral(":/assets/picture.png")));
    image->setScaledContents(true);
    image->setGeometry(pixels(2160), pixels(120), pixels(1680), pixels(2280));
}

void frmEditor::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));

    QAction *openAction = file->addAction(tr("&Open"), this, &frmEditor::open);
    openAction->setObjectName(QStringLiteral("mnuFileOpen"));
    openAction->setShortcut(QKeySequence::Open);

    QAction *saveAction = file->addAction(tr("&Save"), this, &frmEditor::save);
    saveAction->setObjectName(QStringLiteral("mnuFileSave"));
    saveAction->setShortcut(QKeySequence::Save);

    file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep"));

    QAction *exitAction = file->addAction(tr("&Exit"), this, &frmEditor::exit);
    exitAction->setObjectName(QStringLiteral("mnuFileExit"));

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *aboutAction = help->addAction(tr("&About"), this, &frmEditor::about);
    aboutAction->setObjectName(QStringLiteral("mnuFileAbout"));
}

void frmEditor::centreOnScreen()
{
    layout()->activate();
    QRect frame(QPoint(), size());
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

int frmEditor::pixels(int twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

QString frmEditor::fieldText(Counter counter) const
{
    return m_fields[std::size_t(counter)]->text();
}

void frmEditor::setFieldText(Counter counter, const QString &text)
{
    m_fields[std::size_t(counter)]->setText(text);
}

void frmEditor::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmEditor::open()
{
    openFile(OSdlg.ShowOpen(this));
}

void frmEditor::openFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const Process::Outcome outcome = Process::LoadState(path, *this);
    if (outcome.ok())
        OSdlg.setFileName(path);
    report(outcome);
}

void frmEditor::dragEnterEvent(QDragEnterEvent *event)
{
    takeDrag(event);
}

void frmEditor::dragMoveEvent(QDragMoveEvent *event)
{
    takeDrag(event);
}

void frmEditor::dropEvent(QDropEvent *event)
{
    if (!takeDrag(event))
        return;
    // Opened once the drop is over: a message shown while it lasts would keep
    // the program the file came from waiting for the drop to finish.
    const QString path = draggedFile(event->mimeData());
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void frmEditor::save()
{
    const QString path = OSdlg.FileName();
    for (;;) {
        const Process::Outcome outcome = Process::StoreState(path, *this);
        if (!outcome.changedInFile) {
            report(outcome);
            return;
        }
        // No file is open while the person decides.
        switch (m_prompts.askChanged(this, title(), outcome.question)) {
        case ChangedAnswer::Overwrite:
            // Write over exactly what the person was shown; if the file
            // changes again meanwhile, the next round asks again.
            setLastRead(*outcome.changedInFile);
            continue;
        case ChangedAnswer::ShowFile:
            report(Process::LoadState(path, *this));
            return;
        case ChangedAnswer::Cancel:
            return;
        }
    }
}

void frmEditor::about()
{
    const QStringList lines{
        //: %1 is the program's name and version, which stay as they are.
        tr("%1 by:").arg(title()),
        tr("The Orbandel Editor developers"),
        QStringLiteral("https://orbandel-editor.example/"),
        QString(),
        tr("Based on sourcecode by:"),
        tr("The Orbandel Editor 0.1 authors"),
    };
    m_prompts.message(this, tr("About"), lines.join(u'\n'));
}

void frmEditor::exit()
{
    close();
    QCoreApplication::exit(0);
}

void frmEditor::report(const Process::Outcome &outcome)
{
    if (!outcome.ok())
        m_prompts.warning(this, title(), outcome.error);
}
