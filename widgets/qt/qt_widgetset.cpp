// The components on Qt Widgets.
#include "widgets/qt/qt_widgetset.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "widgets/button.h"
#include "system/cp932.h"
#include "widgets/date_time_picker.h"
#include "widgets/edit.h"
#include "widgets/form.h"
#include "widgets/image.h"
#include "widgets/popup_menu.h"
#include "widgets/qt/qt_date_time_picker.h"
#include "widgets/qt/qt_edit.h"
#include "widgets/qt/qt_guarded_application.h"
#include "widgets/qt/qt_image.h"

namespace marupo {
namespace {

// The AnsiString goes through FromAnsi and the result is read as UTF-8; every caption and title
// shown by Qt takes this one conversion.
QString ToQString(const AnsiString& text) { return QString::fromStdString(FromAnsi(text)); }

QFont ToQFont(const FontStyle& font) {
    // The font's family is the one FamilyForFace gives for the face.
    QFont qfont(QString::fromStdString(FamilyForFace(font.face)));
    // A pixel size, not a point size, so the design-pixel height is used as given whatever the
    // screen's dots per inch.
    qfont.setPixelSize(font.pixelHeight);
    return qfont;
}

// The font, and the text colour on white; without a colour, the system's window text.
void ApplyFont(QWidget* widget, const FontStyle& font) {
    widget->setFont(ToQFont(font));
    QPalette palette = widget->palette();
    // With a colour, its three components make the text colour; without one, the widget's current
    // WindowText colour is reused.
    const QColor text = font.color ? QColor(font.color->red, font.color->green, font.color->blue)
                                   : palette.color(QPalette::WindowText);
    // Text is the role input fields draw typed text in and Base their background, so the entry
    // area stays white whatever the theme's colours.
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, Qt::white);
    widget->setPalette(palette);
}

// What every control's handle does with its widget, which it deletes with itself.
class QtControlHandle {
  public:
    // Lets code that holds only a FormHandle or ControlHandle reach the QWidget through
    // dynamic_cast, as ParentWidget, SetTabOrder and QtWidgetOf do.
    virtual ~QtControlHandle() = default;
    virtual QWidget* Widget() const = 0;
};

// Implements the geometry and focus of every ControlHandle on one widget of type Shown; subclasses
// add what Interface asks for beyond that.
template <class Shown, class Interface>
class QtHandle : public Interface, public QtControlHandle {
  public:
    explicit QtHandle(Shown* widget) : m_widget(widget) {}
    // The QPointer turns null once Qt deletes the widget, as it does to the children of a deleted
    // window, so deleting data() is then a no-op and not a second delete.
    ~QtHandle() override { delete m_widget.data(); }

    void SetBounds(const TRect& r) override {
        // TRect's right and bottom edges are exclusive: {10, 20, 110, 45} puts the widget at (10,
        // 20) with a size of 100 by 25.
        m_widget->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
    TRect Bounds() const override {
        const QRect g = m_widget->geometry();
        // Adds width and height to left and top instead of using QRect::right(), which is one
        // less, so {10, 20, 110, 45} comes back unchanged.
        return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    void SetFocus() override { m_widget->setFocus(Qt::OtherFocusReason); }
    bool Focused() const override { return m_widget->hasFocus(); }
    QWidget* Widget() const override { return m_widget; }

  protected:
    Shown* W() const { return m_widget; }

  private:
    // Follows the widget's deletion by Qt, which the destructor relies on.
    QPointer<Shown> m_widget;
};

QWidget* ParentWidget(FormHandle& parent) {
    // The reference cast throws std::bad_cast if the parent handle was not made by this backend.
    return dynamic_cast<QtControlHandle&>(parent).Widget();
}

// The form's window: a fixed-size window with a title, a system menu, and minimise and
// close buttons.
class QtFormWidget : public QWidget {
  public:
    // CustomizeWindowHint turns off every decoration not listed here, so the window has no
    // maximise button.
    explicit QtFormWidget(TForm& owner)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
          m_owner(owner) {}

  protected:
    void changeEvent(QEvent* event) override {
        // A locale change of the system reaches the form's SettingChanged through RunHandler; the
        // base class still gets the event afterwards.
        if (event->type() == QEvent::LocaleChange) RunHandler([this] { m_owner.SettingChanged(); });
        QWidget::changeEvent(event);
    }

  private:
    TForm& m_owner;
};

class QtForm : public QtHandle<QtFormWidget, FormHandle> {
  public:
    explicit QtForm(TForm& owner) : QtHandle(new QtFormWidget(owner)) {}
    void SetCaption(const AnsiString& caption) override { W()->setWindowTitle(ToQString(caption)); }
    void SetFont(const FontStyle& font) override { W()->setFont(ToQFont(font)); }
    // On a top-level widget this fixes the client area, minimum and maximum alike, so the user
    // cannot resize it.
    void SetFixedClientSize(int width, int height) override { W()->setFixedSize(width, height); }
    void SetTabOrder(const std::vector<ControlHandle*>& order) override {
        // Links each control to the next: for [a, b, c] it calls setTabOrder(a, b), then
        // setTabOrder(b, c); with fewer than two controls nothing changes.
        for (std::size_t i = 1; i < order.size(); ++i) {
            QWidget::setTabOrder(dynamic_cast<QtControlHandle*>(order[i - 1])->Widget(),
                                 dynamic_cast<QtControlHandle*>(order[i])->Widget());
        }
    }
    void CentreOnScreen() override {
        // Uses the primary screen: a 1920 by 1080 screen has its centre at (959, 539), so a 400 by
        // 300 window moves to (759, 389).
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        W()->move(screen.center() - QPoint(W()->width() / 2, W()->height() / 2));
    }
    void Show() override {
        W()->show();
        // Asks the window system to make the shown window the active one, taking the keyboard
        // focus.
        W()->activateWindow();
    }
    bool Visible() const override { return W()->isVisible(); }
    void Close() override { W()->close(); }
};

class QtEditHandle : public QtHandle<QtEdit, EditHandle> {
  public:
    QtEditHandle(TEdit& owner, QWidget* parent) : QtHandle(new QtEdit(parent)) {
        W()->setFrame(false);
        // Owner is captured by reference, so the TEdit has to outlive this handle's widget; the
        // point passes on as the menu's position.
        W()->onContextMenu = [&owner](QPoint at) { owner.ContextPopup(at.x(), at.y()); };
    }
    // QtEdit itself takes and gives AnsiString, so no conversion happens here.
    AnsiString Text() const override { return W()->Text(); }
    void SetText(const AnsiString& text) override { W()->SetText(text); }
    void SetMaxLength(int bytes) override { W()->SetMaxLength(bytes); }
    void SetFont(const FontStyle& font) override { ApplyFont(W(), font); }
};

class QtDateTimePickerHandle : public QtHandle<QtDateTimePicker, DateTimePickerHandle> {
  public:
    explicit QtDateTimePickerHandle(QWidget* parent) : QtHandle(new QtDateTimePicker(parent)) {
        W()->setCursor(Qt::PointingHandCursor);
    }
    std::chrono::year_month_day Date() const override {
        const QDate d = W()->date();
        // QDate's int month and day become the chrono fields through the operator/ chain.
        return std::chrono::year{d.year()} / d.month() / d.day();
    }
    void SetDate(std::chrono::year_month_day date) override {
        // Each chrono field becomes the plain int that QDate takes.
        W()->setDate(QDate(static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                           static_cast<int>(unsigned{date.day()})));
    }
    void SetFont(const FontStyle& font) override { ApplyFont(W(), font); }
};

class QtImageHandle : public QtHandle<QtImage, ImageHandle> {
  public:
    QtImageHandle(TImage& owner, QWidget* parent) : QtHandle(new QtImage(owner, parent)) {}
    // update only schedules a repaint; QtImage::paintEvent then reads the owner's current picture.
    void Invalidate() override { W()->update(); }
};

class QtButtonHandle : public QtHandle<QPushButton, ButtonHandle> {
  public:
    QtButtonHandle(TButton& owner, QWidget* parent) : QtHandle(new QPushButton(parent)) {
        W()->setAutoDefault(true);  // Enter presses it while it has the focus, and only then
        // The button is the connection's context, so the connection ends when the button is
        // deleted.
        QObject::connect(W(), &QPushButton::clicked, W(), [&owner] { owner.Click(); });
    }
    void SetCaption(const AnsiString& caption) override { W()->setText(ToQString(caption)); }
};

class QtPopupMenu : public PopupMenuHandle {
  public:
    // The menu's parent is the form's window.
    explicit QtPopupMenu(QWidget* parent) : m_menu(new QMenu(parent)) {}
    // As in QtHandle, the QPointer is null if Qt has already deleted the menu with its parent.
    ~QtPopupMenu() override { delete m_menu.data(); }
    void AddItem(const AnsiString& caption) override { m_menu->addAction(ToQString(caption)); }
    std::optional<int> Popup(int screenX, int screenY) override {
        // exec blocks until the user chooses or dismisses; a dismissal gives a null action, whose
        // indexOf is -1, so no value returns.
        QAction* chosen = m_menu->exec(QPoint(screenX, screenY));
        const auto index = m_menu->actions().indexOf(chosen);
        if (index < 0) return std::nullopt;
        // The index follows AddItem's order: the third item added gives 2.
        return static_cast<int>(index);
    }

  private:
    QPointer<QMenu> m_menu;
};

class QtApplication : public ApplicationHandle {
  public:
    // argc is taken by reference because QApplication keeps using argc and argv for its whole
    // lifetime.
    QtApplication(int& argc, char** argv, const std::string& name) : m_app(argc, argv) {
        QGuiApplication::setApplicationName(QString::fromStdString(name));
        QGuiApplication::setDesktopFileName(QString::fromStdString(name));
        // The icon comes from the Qt resource named after the program, ":/" plus the name plus
        // ".png".
        QGuiApplication::setWindowIcon(QIcon(":/" + QString::fromStdString(name) + ".png"));
    }
    // The static exec runs m_app's event loop, whose notify is GuardedApplication's.
    int Run() override { return QApplication::exec(); }

  private:
    // A GuardedApplication, so an exception from an event handler goes to HandleException instead
    // of out of exec.
    GuardedApplication m_app;
};

}  // namespace

QWidget* QtWidgetOf(const TControl& control) {
    // The reference cast throws std::bad_cast for a handle not made by this backend.
    return dynamic_cast<QtControlHandle&>(control.Handle()).Widget();
}

std::unique_ptr<FormHandle> NewFormHandle(TForm& owner) { return std::make_unique<QtForm>(owner); }

std::unique_ptr<EditHandle> NewEditHandle(TEdit& owner, FormHandle& parent) {
    // Each control is a child widget of its form's window, placed in that window's coordinates.
    return std::make_unique<QtEditHandle>(owner, ParentWidget(parent));
}

std::unique_ptr<DateTimePickerHandle> NewDateTimePickerHandle(TDateTimePicker&,
                                                              FormHandle& parent) {
    return std::make_unique<QtDateTimePickerHandle>(ParentWidget(parent));
}

std::unique_ptr<ImageHandle> NewImageHandle(TImage& owner, FormHandle& parent) {
    return std::make_unique<QtImageHandle>(owner, ParentWidget(parent));
}

std::unique_ptr<ControlHandle> NewShapeHandle(TShape&, FormHandle& parent) {
    // A shape needs nothing beyond geometry and focus, so the plain QtHandle holds it.
    return std::make_unique<QtHandle<QtShape, ControlHandle>>(new QtShape(ParentWidget(parent)));
}

std::unique_ptr<ButtonHandle> NewButtonHandle(TButton& owner, FormHandle& parent) {
    return std::make_unique<QtButtonHandle>(owner, ParentWidget(parent));
}

std::unique_ptr<PopupMenuHandle> NewPopupMenuHandle(TPopupMenu&, FormHandle& parent) {
    return std::make_unique<QtPopupMenu>(ParentWidget(parent));
}

// The title is the main window's on Linux: no entry of its own.
std::unique_ptr<ApplicationHandle> NewApplicationHandle(int& argc, char** argv,
                                                        const std::string& name,
                                                        const std::string&) {
    // Only the name reaches Qt, as the application name, the desktop file name and the icon's
    // resource.
    return std::make_unique<QtApplication>(argc, argv, name);
}

}  // namespace marupo
