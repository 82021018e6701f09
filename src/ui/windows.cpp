/*
 * Builds the small windows around the main window in code: each constructor creates its child
 * widgets with fixed object names and geometry derived from twips, styles them and places the
 * window. IntroWindow plays a GIF behind a full-width start button and funnels the button, Enter,
 * Space and Esc into one startClicked signal guarded by started_. The other windows derive from
 * SubWindow; ScreensWindow maps picture kinds 1 to 6 onto its six labels, and OtherWindow turns
 * activation and double-clicked entries into signals. colourLabel is the shared helper for
 * coloured text labels.
 */
#include "ui/windows.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMovie>
#include <QScreen>

#include "ui/util.h"

namespace ui {

namespace {

// The style sheet set here holds only the text colour, so a caller that restyles the label
// replaces it whole and must repeat the colour, as HistoryWindow's Label1 does.
QLabel* colourLabel(QWidget* parent, const char* name, const QString& text, const char* colour, int x, int y,
                    int w, int h) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setStyleSheet(QString("color: %1;").arg(colour));
    return l;
}

}  // namespace

IntroWindow::IntroWindow(const QString& gifPath) {
    setObjectName("intro");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    setFixedSize(twips(5550), twips(3570));
    setStyleSheet("background: black;");
    WebBrowser1 = new QLabel(this);
    WebBrowser1->setObjectName("WebBrowser1");
    // rect() is the fixed size set just above, so the animation covers the whole window;
    // setFixedSize must come first.
    WebBrowser1->setGeometry(rect());
    WebBrowser1->setAlignment(Qt::AlignCenter);
    WebBrowser1->setScaledContents(true);
    // The movie is parented to the label and so is deleted with it.
    auto* movie = new QMovie(gifPath, QByteArray(), WebBrowser1);
    WebBrowser1->setMovie(movie);
    movie->start();
    Command1 = new QPushButton("Click to Start The Q.U.I.R.N.", this);
    Command1->setObjectName("Command1");
    // The button is a strip 420 twips tall along the bottom edge, drawn over the lower part of the
    // animation.
    int h = twips(420);
    Command1->setGeometry(0, height() - h, width(), h);
    Command1->setStyleSheet("QPushButton { background: #ff8080; color: black; font-weight: bold; }");
    connect(Command1, &QPushButton::clicked, this, &IntroWindow::start);
    // The keys reach the window whichever of its controls has the focus.
    setFocusPolicy(Qt::StrongFocus);
    // Centres the window in the primary screen's available area; with no primary screen Qt's
    // default position stands.
    if (auto* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void IntroWindow::start() {
    // A key held down repeats, and Space on the focused button also clicks it: the main
    // window is shown once.
    if (started_) return;
    started_ = true;
    // started_ is never reset, so this fires at most once per IntroWindow.
    emit startClicked();
}

void IntroWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A frameless window gets no focus by a click on its frame: it takes the keys at once.
    activateWindow();
    // With the focus on the button, Space clicks it through the button itself, which is one reason
    // start must ignore a second call.
    Command1->setFocus();
}

void IntroWindow::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        // All four keys go through start, so auto-repeat is dropped there; any other key gets
        // QWidget's default handling.
        start();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

HistoryWindow::HistoryWindow() : SubWindow("History", "History", QSize(twips(5595), twips(2865)), false) {
    const int w = width(), h = height();
    Label1 = colourLabel(this, "Label1", "", "yellow", 4, 2, w - 8, 18);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setStyleSheet("color: yellow; font-weight: bold;");
    // Two columns: caption labels of fixed width, then value labels filling the rest of their
    // half. Example: width 400 gives half 200, so the left values sit at x 76 and are 120 wide,
    // the right values at x 252 and 144 wide.
    const int half = w / 2;
    Label2 = colourLabel(this, "Label2", "Game Type:", "pink", 4, 22, 70, 16);
    Label3 = colourLabel(this, "Label3", "", "pink", 76, 22, half - 80, 16);
    Label4 = colourLabel(this, "Label4", "Mame ver:", "#80c0ff", 4, 40, 70, 16);
    Label5 = colourLabel(this, "Label5", "", "#80c0ff", 76, 40, half - 80, 16);
    Label6 = colourLabel(this, "Label6", "Rating:", "#a0ffff", half, 22, 50, 16);
    Label8 = colourLabel(this, "Label8", "", "#a0ffff", half + 52, 22, half - 56, 16);
    Label7 = colourLabel(this, "Label7", "Driver:", "#80ff80", half, 40, 50, 16);
    Label9 = colourLabel(this, "Label9", "", "#80ff80", half + 52, 40, half - 56, 16);
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    // The list fills everything below the two header rows, with 4-pixel margins.
    List1->setGeometry(4, 60, w - 8, h - 64);
    QFont f("Abadi MT Condensed");
    f.setPointSizeF(8.25);
    List1->setFont(f);
    List1->setUniformItemSizes(true);
    List1->setStyleSheet("background: white; color: black;");
    move(0, 0);
}

FaqWindow::FaqWindow(int leftWidth)
    : SubWindow("Faqfrm", "Game FAQs and Emu Read Me", QSize(twips(5790), twips(3195))) {
    RichTextBox1 = new QTextBrowser(this);
    RichTextBox1->setObjectName("RichTextBox1");
    RichTextBox1->setGeometry(0, twips(360), twips(5775), twips(2535));
    // Clicking a link does not navigate away from the loaded document.
    RichTextBox1->setOpenLinks(false);
    RichTextBox1->setStyleSheet("background: white; color: black;");
    // The x offset of leftWidth puts the window just right of a window that wide at the screen's
    // left edge.
    move(leftWidth, twips(330));
}

void FaqWindow::setPlainMessage(const QString& text) { RichTextBox1->setPlainText(text); }

void FaqWindow::showDocument(bool rich, const std::string& utf8Text) {
    // Either way the bytes are decoded as UTF-8; only rich text is parsed as HTML.
    if (rich) RichTextBox1->setHtml(QString::fromStdString(utf8Text));
    else RichTextBox1->setPlainText(QString::fromStdString(utf8Text));
}

ScreensWindow::ScreensWindow() : SubWindow("screens", "Form1", QSize(twips(9375), twips(7005))) {
    const int w = width(), h = height();
    // Ties each image member to its object name, caption text and caption's object name, so one
    // loop can build and store all six.
    struct Row {
        QLabel** image;
        const char* name;
        const char* caption;
        const char* captionName;
    };
    Row rows[] = {{&Image1, "Image1", "In Game", "Label1"}, {&Image2, "Image2", "Title", "Label2"},
                  {&Image3, "Image3", "Cabinet", "Label3"}, {&Image4, "Image4", "Flyer", "Label4"},
                  {&Image5, "Image5", "Marquee", "Label5"}, {&Image16, "Image16", "Select", "Label16"}};
    // A grid of three equal columns and two equal rows. Example: i = 4 (Marquee) gives x = cw and
    // y = ch, the middle cell of the bottom row.
    const int cw = w / 3, ch = h / 2;
    for (int i = 0; i < 6; ++i) {
        int x = (i % 3) * cw, y = (i / 3) * ch;
        colourLabel(this, rows[i].captionName, rows[i].caption, "white", x + 4, y + 2, cw - 8, 16);
        auto* img = new QLabel(this);
        img->setObjectName(rows[i].name);
        img->setGeometry(x + 4, y + 20, cw - 8, ch - 24);
        img->setFrameShape(QFrame::Box);
        img->setStyleSheet("color: #808080;");
        img->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The sixth picture, Select, gets no tooltip.
        if (i < 5) img->setToolTip("Click To Show Larger Version");
        *rows[i].image = img;
    }
    if (auto* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Any kind outside 1 to 6 yields nullptr.
QLabel* ScreensWindow::image(int kind) const {
    switch (kind) {
        case 1: return Image1;
        case 2: return Image2;
        case 3: return Image3;
        case 4: return Image4;
        case 5: return Image5;
        case 6: return Image16;
        default: return nullptr;
    }
}

void ScreensWindow::clearAll() {
    // Relies on the constructor having created all six labels, since image returns non-null only
    // for these kinds.
    for (int k = 1; k <= 6; ++k) image(k)->clear();
}

OtherWindow::OtherWindow() : SubWindow("other", "Emus That Support.....", QSize(twips(3600), twips(3300))) {
    Label1 = colourLabel(this, "Label1", "", "yellow", 4, 4, width() - 8, 20);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet("color: yellow; font-weight: bold;");
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setGeometry(4, 28, width() - 8, height() - 32);
    // Entries stay in the order they are added.
    List1->setSortingEnabled(false);
    // A double-click forwards the entry's text, as bytes, through emulatorPicked.
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit emulatorPicked(QByteArray::fromStdString(itemText(item))); });
}

bool OtherWindow::event(QEvent* ev) {
    // activated is emitted on every activation, before the event's normal handling.
    if (ev->type() == QEvent::WindowActivate) emit activated();
    return QWidget::event(ev);
}

}  // namespace ui
