#include "editorwindow.h"

#include "busypointer.h"
#include "fieldlimits.h"
#include "inputlength.h"
#include "orbandel_version.h"
#include "outsidenames.h"
#include "settings.h"
#include "statepicture.h"

#include "core/formats/outsidetext.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

using Core::Counter;
using namespace Qt::StringLiterals;

namespace {

// The layout is drawn in twips, 1/1440 inch: 15 to a pixel at 96 dpi, for
// a font with Arial's metrics at 8.25 points. With such a font every control
// stands where the drawing puts it. A wider font, or a longer caption in
// another language, moves the fields, the picture and the window's edges
// out by as much as the captions need, so that nothing is cut or overlaps.
constexpr int ClientWidth = 4020;
constexpr int ClientHeight = 2640;

struct FieldLayout {
    Counter counter;
    const char *caption; // translated in the context "EditorWindow"
    const char *fieldName;
    const char *labelName;
    int labelDrop;   // the caption's top below its field's
};

// Which field shows which counter, top to bottom, under which caption; the
// limits come from the counter table, and the input lengths from the limits.
constexpr std::array<FieldLayout, Core::CounterCount> Rows{{
    {Counter::Lives,       QT_TRANSLATE_NOOP("EditorWindow", "Lives:"),        "livesField",       "livesLabel",       40},
    {Counter::Coins,       QT_TRANSLATE_NOOP("EditorWindow", "Coins:"),        "coinsField",       "coinsLabel",       60},
    {Counter::DragonCoins, QT_TRANSLATE_NOOP("EditorWindow", "Dragon Coins:"), "dragonCoinsField", "dragonCoinsLabel", 60},
    {Counter::Stars,       QT_TRANSLATE_NOOP("EditorWindow", "Stars:"),        "starsField",       "starsLabel",       60},
}};
constexpr int LabelLeft = 120;
constexpr int LabelGap = 60;        // the least room between a caption and its field
constexpr int FirstFieldTop = 120;
constexpr int RowPitch = 600;
constexpr int FieldLeft = 1440;
constexpr int FieldWidth = 495;
constexpr int FieldHeight = 315;
constexpr int PictureLeft = 2160;
constexpr int PictureTop = 120;
constexpr int PictureWidth = 1680;
constexpr int PictureHeight = 2280;

// The same in every language.
QString title()
{
    return QStringLiteral(ORBANDEL_PRODUCT_NAME);
}

// Why a drag cannot be opened, in words for the status bar while it is over
// the window; empty when it can. The drop of one local file is taken as a
// copy (or a link), never as a move: a file manager may delete the source of
// a move once it is dropped.
QString dragRefusal(const QMimeData *data, Qt::DropActions actions)
{
    if (!data || !data->hasUrls())
        return EditorWindow::tr("Only a save state's file can be dropped here.");
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1)
        return EditorWindow::tr("Drop one save state at a time.");
    if (!urls.first().isLocalFile())
        return EditorWindow::tr("Only a file on this computer can be opened: copy it here first.");
    if (QFileInfo(urls.first().toLocalFile()).isDir())
        return EditorWindow::tr("A folder cannot be opened: drop one save state from it.");
    if (!(actions & (Qt::CopyAction | Qt::LinkAction)))
        return EditorWindow::tr("The file can only be dropped as a copy or a link, never moved.");
    return {};
}

// Takes a drag that dragRefusal() lets through, as a copy or a link; anything
// else is ignored, which shows the no-drop pointer.
bool takeDrag(QDropEvent *event)
{
    if (!dragRefusal(event->mimeData(), event->possibleActions()).isEmpty()) {
        event->ignore();
        return false;
    }
    event->setDropAction((event->possibleActions() & Qt::CopyAction) ? Qt::CopyAction : Qt::LinkAction);
    event->accept();
    return true;
}

} // namespace

EditorWindow::EditorWindow(Prompts &prompts, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts),
      m_openDialog(prompts)
{
    setObjectName(QStringLiteral("editorWindow"));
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
    m_fields[std::size_t(Counter::Lives)]->setFocus();
}

void EditorWindow::createControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);

    for (const FieldLayout &row : Rows) {
        const Core::CounterRow &counter = Core::rowOf(row.counter);
        auto *label = new QLabel(tr(row.caption), client);
        label->setObjectName(QLatin1String(row.labelName));

        auto *field = new QLineEdit(client);
        field->setObjectName(QLatin1String(row.fieldName));
        field->setValidator(new InputLength(inputLength(counter.maximum), field));
        // A drop anywhere on the window is a file to open, never text for a field.
        field->setAcceptDrops(false);
        label->setBuddy(field);

        const qint16 maximum = qint16(counter.maximum);
        connect(field, &QLineEdit::textChanged, this,
                [field, maximum] { CounterTexts::limitField(*field, maximum); });
        m_labels[std::size_t(row.counter)] = label;
        m_fields[std::size_t(row.counter)] = field;
    }
    for (std::size_t i = 1; i < Rows.size(); ++i)
        setTabOrder(m_fields[std::size_t(Rows[i - 1].counter)], m_fields[std::size_t(Rows[i].counter)]);

    m_picture = new QLabel(client);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);

    m_documentStatus = new QLabel(this);
    m_documentStatus->setObjectName(QStringLiteral("documentStatus"));
    m_documentStatus->setTextFormat(Qt::PlainText);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_documentStatus);
    // A message's tooltip, where its names were cut, goes with the message.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString &message) {
        if (message != m_fittedMessage)
            statusBar()->setToolTip(QString());
    });

    // An archive's states, in a row of their own below the rest.
    m_stateLabel = new QLabel(tr("&State:"), client);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_stateChooser = new QComboBox(client);
    m_stateChooser->setObjectName(QStringLiteral("stateChooser"));
    m_stateChooser->setAccessibleName(tr("Save state in the archive"));
    m_stateChooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_stateLabel->setBuddy(m_stateChooser);
    connect(m_stateChooser, &QComboBox::activated, this, &EditorWindow::chooseState);
    m_stateLabel->hide();
    m_stateChooser->hide();
    setTabOrder(m_fields[std::size_t(Rows.back().counter)], m_stateChooser);

    // The drawing's own picture, then every control placed for it.
    showPicture({});
}

void EditorWindow::placeControls()
{
    // The widest caption, and the field's height and width in this font: a
    // field must show its longest number whole ("99").
    int labelWidth = 0;
    for (const QLabel *label : m_labels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    const QLineEdit *sample = m_fields.front();
    // A line of text, its frame and a pixel of air: what a field needs to
    // show its number whole (the style's own hint asks for a pixel more
    // than the drawing gives, with Arial's metrics).
    const int fieldHeight = std::max(pixels(FieldHeight), sample->fontMetrics().height() + 5);
    const int digits = sample->fontMetrics().horizontalAdvance(QStringLiteral("99"));
    const int fieldWidth = std::max(pixels(FieldWidth), digits + pixels(FieldWidth) - pixels(FieldHeight));

    const int fieldLeft = std::max(pixels(FieldLeft), pixels(LabelLeft) + labelWidth + pixels(LabelGap));
    const int pitch = std::max(pixels(RowPitch), fieldHeight + pixels(RowPitch) - pixels(FieldHeight));
    int fieldTop = pixels(FirstFieldTop);
    int bottom = 0;
    for (const FieldLayout &row : Rows) {
        QLabel *label = m_labels[std::size_t(row.counter)];
        QLineEdit *field = m_fields[std::size_t(row.counter)];
        const QSize caption = label->sizeHint();
        // Where the drawing puts it, or centred on a field it would outgrow.
        int drop = pixels(row.labelDrop);
        if (drop + caption.height() > fieldHeight)
            drop = std::max(0, (fieldHeight - caption.height()) / 2);
        label->setGeometry(pixels(LabelLeft), fieldTop + drop, caption.width(), caption.height());
        field->setGeometry(fieldLeft, fieldTop, fieldWidth, fieldHeight);
        bottom = std::max({bottom, label->geometry().bottom(), field->geometry().bottom()});
        fieldTop += pitch;
    }

    // The picture keeps the drawing's distance to the fields, and its size.
    const int pictureLeft = std::max(pixels(PictureLeft), fieldLeft + fieldWidth + pixels(PictureLeft - FieldLeft - FieldWidth));
    // A state's picture shown whole, at its own size or larger, in an area
    // at least the drawing's.
    const QSize area = QSize(pixels(PictureWidth), pixels(PictureHeight)).expandedTo(m_pictureSize);
    m_picture->setGeometry(pictureLeft, pixels(PictureTop), area.width(), area.height());

    const int rightMargin = pixels(ClientWidth - PictureLeft - PictureWidth);
    const int bottomMargin = pixels(ClientHeight - PictureTop - PictureHeight);
    int right = m_picture->geometry().right();
    bottom = std::max(bottom, m_picture->geometry().bottom());

    // The archive's states: the caption where the others stand, the list
    // from the fields' edge to the picture's, or as wide as its longest state.
    if (!m_stateChooser->isHidden()) {
        const QSize caption = m_stateLabel->sizeHint();
        const QSize chooser = m_stateChooser->sizeHint();
        const int top = bottom + 1 + pixels(RowPitch - FieldHeight);
        const int rowHeight = std::max(caption.height(), chooser.height());
        const int chooserLeft = std::max(fieldLeft, pixels(LabelLeft) + caption.width() + pixels(LabelGap));
        const int chooserWidth = std::max(chooser.width(), right + 1 - chooserLeft);
        m_stateLabel->setGeometry(pixels(LabelLeft), top + (rowHeight - caption.height()) / 2, caption.width(),
                                  caption.height());
        m_stateChooser->setGeometry(chooserLeft, top + (rowHeight - chooser.height()) / 2, chooserWidth,
                                    chooser.height());
        right = std::max(right, m_stateChooser->geometry().right());
        bottom = top + rowHeight - 1;
    }

    const int width = std::max(pixels(ClientWidth), right + 1 + rightMargin);
    const int height = std::max(pixels(ClientHeight), bottom + 1 + bottomMargin);
    centralWidget()->setFixedSize(width, height);
}

void EditorWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));

    QAction *openAction = file->addAction(tr("&Open"), this, &EditorWindow::open);
    openAction->setObjectName(QStringLiteral("openAction"));
    openAction->setShortcut(QKeySequence::Open);

    // Filled anew each time the File menu opens, with the list as it stands
    // now; at start only whether there is any.
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    m_recentMenu->menuAction()->setObjectName(QStringLiteral("openRecentAction"));
    m_recentMenu->setEnabled(!m_recent.files().isEmpty());
    connect(file, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);

    QAction *saveAction = file->addAction(tr("&Save"), this, &EditorWindow::save);
    saveAction->setObjectName(QStringLiteral("saveAction"));
    saveAction->setShortcut(QKeySequence::Save);

    file->addSeparator()->setObjectName(QStringLiteral("connectSeparator"));
    m_connectAction = file->addAction(tr("&Connect to RetroArch…"), this, &EditorWindow::connectToRetroArch);
    m_connectAction->setObjectName(QStringLiteral("connectAction"));
    m_connectAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_refreshAction = file->addAction(tr("Re&fresh"), this, &EditorWindow::refresh);
    m_refreshAction->setObjectName(QStringLiteral("refreshAction"));
    m_refreshAction->setShortcut(QKeySequence::Refresh);
    m_openAction = openAction;
    m_saveAction = saveAction;
    enableCommands();

    file->addSeparator()->setObjectName(QStringLiteral("exitSeparator"));

    QAction *exitAction = file->addAction(tr("&Exit"), this, &EditorWindow::exit);
    exitAction->setObjectName(QStringLiteral("exitAction"));

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction *aboutAction = help->addAction(tr("&About"), this, &EditorWindow::about);
    aboutAction->setObjectName(QStringLiteral("aboutAction"));
}

void EditorWindow::centreOnScreen()
{
    layout()->activate();
    QRect frame(QPoint(), size());
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

int EditorWindow::pixels(int twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

CounterTexts::Texts EditorWindow::texts() const
{
    CounterTexts::Texts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = m_fields[i]->text();
    return texts;
}

void EditorWindow::open()
{
    if (waiting())
        return;
    openFile(m_openDialog.ask(this, m_saveState.path()));
}

void EditorWindow::openFile(const QString &path)
{
    if (path.isEmpty())
        return;
    if (waiting()) {
        //: The status bar when a file comes to be opened while RetroArch is asked.
        statusBar()->showMessage(tr("“%1” was not opened: RetroArch is being asked. Open it once it has answered.")
                                     .arg(fittedName(QFileInfo(path).fileName(), statusBar()->fontMetrics(),
                                                     statusBar()->width() / 2)));
        return;
    }
    load(path, {});
}

void EditorWindow::load(const QString &path, const QString &key)
{
    showOutcome(loadState(path, key));
}

CounterTexts::Outcome EditorWindow::loadState(const QString &path, const QString &key)
{
    // Every way to a load waits while RetroArch is asked: dropping the game
    // then would wait for its thread, and its answer come over the file.
    Q_ASSERT(!waiting());
    CounterTexts::Outcome outcome;
    {
        const BusyPointer busy;
        outcome = CounterTexts::load(path, m_saveState, key);
    }
    if (outcome.ok()) {
        // The file is what the window shows and Save writes to now.
        setDocument(std::make_unique<FileDocument>(m_saveState, outcome.picture));
        m_recent.add(path);
        showPicture(pictureImage(outcome.picture));
        statusBar()->clearMessage();
        showDocumentStatus();
    }
    showStates();
    return outcome;
}

void EditorWindow::openRecent(const QString &path)
{
    if (waiting())
        return;
    CounterTexts::Outcome outcome = loadState(path, {});
    // Gone is a file whose folder is there without it: one on a drive that
    // is not there now keeps its place in the menu.
    const QFileInfo file(path);
    if (!outcome.ok() && !file.exists() && file.dir().exists()) {
        m_recent.remove(path);
        m_recentMenu->setEnabled(!m_recent.files().isEmpty());
        outcome.error += u"\n\n"_s + tr("The file is gone, so it leaves File > Open Recent.");
    }
    showOutcome(outcome);
}

void EditorWindow::fillRecentMenu()
{
    m_recent.fillMenu(m_recentMenu, [this](const QString &path) { openRecent(path); });
    // Filling it turns it on where it offers a file; not while RetroArch is asked.
    m_recentMenu->setEnabled(m_recentMenu->isEnabled() && !waiting());
}

void EditorWindow::showPicture(const QImage &image)
{
    if (image.isNull()) {
        // The drawing's own picture, which fills its area.
        m_picture->setScaledContents(true);
        m_picture->setPixmap(QPixmap(QStringLiteral(":/assets/picture.png")));
        m_pictureSize = QSize();
        m_picture->setAccessibleName(tr("Picture"));
        m_picture->setAccessibleDescription(
            m_saveState.path().isEmpty()
                ? tr("The editor's picture. An open save state's own picture shows here, where it keeps one.")
                : tr("The editor's picture: the open save state keeps no picture that can be shown."));
    } else {
        const QSize room(pixels(PictureWidth), pixels(PictureHeight));
        const int scale = pictureScale(image.size(), room);
        m_picture->setScaledContents(false);
        m_picture->setPixmap(QPixmap::fromImage(scaledPicture(image, scale)));
        m_pictureSize = image.size() * scale;
        m_picture->setAccessibleName(tr("Save state's picture"));
        //: %1 names the save state's format, e.g. "Mesen 2 (SNES)"; %2 and %3 are its width and height.
        m_picture->setAccessibleDescription(tr("The picture of the moment the %1 save state was made, %2 by %3 pixels.")
                                                .arg(m_saveState.emulatorName())
                                                .arg(image.width())
                                                .arg(image.height()));
    }
    placeControls();
}

void EditorWindow::showDocumentStatus()
{
    if (!m_document) {
        m_documentStatus->clear();
        m_documentStatus->setToolTip(QString());
        return;
    }
    const Document::Description description = m_document->describe(
        m_documentStatus->fontMetrics(), centralWidget()->width() - 2 * pixels(LabelLeft), this);
    m_documentStatus->setText(description.text);
    m_documentStatus->setToolTip(description.toolTip);
}

void EditorWindow::chooseState(int index)
{
    if (waiting())
        return;
    const QString key = m_stateChooser->itemData(index).toString();
    if (m_document && key != m_document->stateKey())
        load(m_saveState.path(), key);
}

void EditorWindow::showStates()
{
    const QList<Core::StateInFile> states = m_document ? m_document->states() : QList<Core::StateInFile>();
    m_stateChooser->clear();
    m_stateChooser->setToolTip(QString());
    // A state's name is the archive's: cut in the middle where it would
    // make the window wider than half the screen, whole in its tooltip.
    const int room = screen()->availableGeometry().width() / 2;
    for (const Core::StateInFile &state : states) {
        //: A state of an archive and when it was saved, e.g. "Slot 1 (13.12.26 22:35)".
        const QString format = state.time.isValid()
            ? tr("%1 (%2)").arg(u"%1"_s, QLocale().toString(state.time, QLocale::ShortFormat))
            : u"%1"_s;
        bool cut = false;
        m_stateChooser->addItem(fittedSentence(format, {state.name}, m_stateChooser->fontMetrics(), room, &cut),
                                state.key);
        const QString tip = cut ? wholeToolTip({state.name}, this) : QString();
        m_stateChooser->setItemData(m_stateChooser->count() - 1, tip, Qt::ToolTipRole);
        if (state.key == m_document->stateKey()) {
            m_stateChooser->setCurrentIndex(m_stateChooser->count() - 1);
            m_stateChooser->setToolTip(tip);
        }
    }
    const bool shown = !states.isEmpty();
    if (shown == !m_stateChooser->isHidden()) {
        if (shown)
            placeControls();
        return;
    }
    m_stateLabel->setVisible(shown);
    m_stateChooser->setVisible(shown);
    placeControls();
}

void EditorWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (waiting()) {
        event->ignore();
        return;
    }
    // While it is over the window, a drag that cannot be opened says why.
    const QString why = dragRefusal(event->mimeData(), event->possibleActions());
    if (why.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(why);
    takeDrag(event);
}

void EditorWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (waiting()) {
        event->ignore();
        return;
    }
    takeDrag(event);
}

void EditorWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    statusBar()->clearMessage();
    QMainWindow::dragLeaveEvent(event);
}

void EditorWindow::dropEvent(QDropEvent *event)
{
    statusBar()->clearMessage();
    if (waiting() || !takeDrag(event))
        return;
    // Opened once the drop is over: a message shown while it lasts would keep
    // the program the file came from waiting for the drop to finish.
    // takeDrag() let through one local file alone.
    const QString path = event->mimeData()->urls().constFirst().toLocalFile();
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void EditorWindow::save()
{
    if (waiting())
        return;
    if (!m_document) {
        statusBar()->showMessage(tr("Nothing to save: open a save state first (File > Open)."));
        return;
    }
    m_document->save(texts());
    enableCommands();
}

void EditorWindow::showFittedMessage(const QString &format, const QStringList &names)
{
    // As wide as the status bar draws a message: all of it less 18 pixels.
    bool cut = false;
    m_fittedMessage = fittedSentence(format, names, statusBar()->fontMetrics(), statusBar()->width() - 18, &cut);
    statusBar()->showMessage(m_fittedMessage);
    statusBar()->setToolTip(cut ? wholeToolTip(names, this) : QString());
}

void EditorWindow::about()
{
    const QString homepage = QStringLiteral(ORBANDEL_HOMEPAGE);
    const QStringList lines{
        //: %1 is the program's name and version, which stay as they are.
        tr("%1 by:").arg(title()),
        tr("The Orbandel Editor developers"),
        homepage.isEmpty()
            //: About's third line, where a web address stands in builds that have one.
            ? tr("This build names no web address.")
            : homepage,
        QString(),
        tr("Based on sourcecode by:"),
        tr("The Orbandel Editor 0.1 authors"),
    };
    m_prompts.message(this, tr("About"), lines.join(u'\n'));
}

void EditorWindow::exit()
{
    close();
    QCoreApplication::exit(0);
}

void EditorWindow::showOutcome(const CounterTexts::Outcome &outcome)
{
    if (outcome.shown) {
        for (std::size_t i = 0; i < outcome.shown->size(); ++i)
            m_fields[i]->setText((*outcome.shown)[i]);
    }
    if (!outcome.ok())
        m_prompts.warning(this, title(), outcome.error);
    else if (!outcome.notice.isEmpty())
        m_prompts.warning(this, title(), outcome.notice);
}

void EditorWindow::setLivePatience(int milliseconds, int tries)
{
    m_livePatience = {milliseconds, tries};
}

void EditorWindow::enableCommands()
{
    const bool free = !waiting();
    m_openAction->setEnabled(free);
    m_recentMenu->setEnabled(free && !m_recent.files().isEmpty());
    m_saveAction->setEnabled(free);
    m_connectAction->setEnabled(free);
    m_refreshAction->setEnabled(free && m_document);
    m_stateChooser->setEnabled(free);
    if (free) {
        unsetCursor();
        return;
    }
    setCursor(Qt::BusyCursor);
    statusBar()->showMessage(m_connecting ? LiveGame::askingText(m_connecting->address()) : m_document->waitingText());
}

void EditorWindow::connectToRetroArch()
{
    QString offered = Settings::retroArchAddress();
    if (!Live::targetOf(offered))
        offered = Live::textOf(Live::Target());
    const std::optional<QString> typed = m_prompts.askAddress(this, tr("Connect to RetroArch"), offered);
    if (typed)
        connectTo(*typed);
}

void EditorWindow::connectTo(const QString &address)
{
    if (waiting())
        return;
    const std::optional<Live::Target> target = Live::targetOf(address);
    if (!target) {
        //: %1 is what the person typed.
        m_prompts.warning(this, title(),
                          tr("“%1” is not an address RetroArch can be reached at. Type the name or the IP address of "
                             "the machine it runs on, and the port of its network commands after a colon where it "
                             "is not 55355: for example 127.0.0.1, or 192.168.1.20:55355.")
                              .arg(address.trimmed()));
        return;
    }
    m_connecting.reset(new LiveGame(*target));
    m_connecting->setPatience(m_livePatience);
    connect(m_connecting.get(), &LiveGame::finished, this, &EditorWindow::connected);
    enableCommands();
    m_connecting->read();
}

void EditorWindow::connected(const Live::RetroArchLink::Written &outcome)
{
    std::unique_ptr<LiveGame> game(m_connecting.release());
    disconnect(game.get(), nullptr, this, nullptr);
    m_connectAnswer = outcome.game;
    statusBar()->clearMessage();
    if (outcome.game.problem != Live::Problem::None) {
        const QString address = game->address();
        // It is this answer's sender: it goes once the answer is handled.
        game.release()->deleteLater();
        enableCommands();
        m_prompts.warning(this, title(), LiveGame::problemText(outcome.game, address));
        return;
    }
    Settings::setRetroArchAddress(game->address());
    // The game is what the window shows and Save writes to now; no file is open.
    m_saveState = Core::SaveState(m_saveState.files());
    setDocument(std::make_unique<GameDocument>(std::move(game), outcome.game));
    Document::Answer first;
    first.shown = CounterTexts::shownTexts(outcome.game.counters);
    first.read = true;
    showAnswer(first);
}

void EditorWindow::setDocument(std::unique_ptr<Document> document)
{
    m_document.reset(document.release());
    connect(m_document.get(), &Document::answered, this, &EditorWindow::showAnswer);
    enableCommands();
}

void EditorWindow::refresh()
{
    if (waiting() || !m_document)
        return;
    m_document->refresh();
    enableCommands();
}

void EditorWindow::showAnswer(const Document::Answer &answer)
{
    statusBar()->clearMessage();
    enableCommands();
    if (answer.shown)
        showTexts(*answer.shown);
    if (answer.read) {
        showStates();
        showPicture(pictureImage(m_document->picture()));
        if (const QString file = m_document->recentFile(); !file.isEmpty())
            m_recent.add(file);
        showDocumentStatus();
    }
    if (answer.saved) {
        if (const QString file = m_document->recentFile(); !file.isEmpty())
            m_recent.add(file);
        showDocumentStatus();
        showFittedMessage(answer.saved->format, answer.saved->names);
    }
    if (!answer.conflict.isEmpty()) {
        switch (m_prompts.askChanged(this, title(), answer.conflict, answer.conflictIn)) {
        case ChangedAnswer::Overwrite:
            m_document->overwrite(texts());
            enableCommands();
            return;
        case ChangedAnswer::ShowTheirs:
            m_document->showTheirs();
            return;
        case ChangedAnswer::Cancel:
            return;
        }
        return;
    }
    if (!answer.warning.isEmpty())
        m_prompts.warning(this, title(), answer.warning);
    if (!answer.message.isEmpty())
        m_prompts.message(this, title(), answer.message);
}

void EditorWindow::showTexts(const CounterTexts::Texts &texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_fields[i]->setText(texts[i]);
}
