// The main window against the control table: every control's name, kind,
// parent, rectangle and caption, the window's frame, menu bar and start state.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>

#include "controls/transparent_label.hpp"
#include "controls/wrapping_button.hpp"
#include "window_fixture.hpp"

using namespace mosuo::testing;

// A Qt Test class whose private slots are the tests. Qt runs init before, and cleanup after, each
// test function and each of its data rows, so every test and every row gets a freshly built, shown
// and active window.
class WindowLayoutTest : public QObject {
  Q_OBJECT

  std::unique_ptr<window_fixture> fixture_;

  // A part of a group box where its own style puts it.
  static QRect group_part(const QGroupBox* group, QStyle::SubControl part) {
    // The style computes the part from this option, so the option needs the group's own state,
    // font and rectangle; the title is set because the label's rectangle depends on the title's
    // width.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    // Both parts are requested so that the style lays the label out against the frame, as it does
    // when it paints the box.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, part, group);
  }

 private slots:
  // A new fixture for every row keeps one row's changes, such as hidden labels or typed text, from
  // reaching the next.
  void init() { fixture_ = std::make_unique<window_fixture>(); }
  void cleanup() { fixture_.reset(); }

  // Each row's tag is the control's object name. The test function reads it back with
  // currentDataTag and finds the control by that name.
  void every_control_matches_the_table_data() {
    QTest::addColumn<QString>("kind");    // the Qt class that draws the control
    QTest::addColumn<QString>("parent");  // empty: the client area
    QTest::addColumn<QRect>("rectangle");
    QTest::addColumn<QString>("caption");
    // The rectangle is x, y, width and height in the parent's coordinates, the same frame that
    // QWidget::geometry reports.
    const auto row = [](const char* name, const char* kind, const char* parent, int x, int y, int w,
                        int h, const char* caption) {
      QTest::newRow(name) << kind << QString::fromUtf8(parent) << QRect(x, y, w, h)
                          << QString::fromUtf8(caption);
    };
    row("透明标签4", "mosuo::TransparentLabel", "分组框4", 98, 301, 104, 32, "");
    row("透明标签1", "mosuo::TransparentLabel", "分组框4", 10, 13, 184, 200, "");
    row("组合框5", "QComboBox", "分组框4", 90, 184, 100, 20, "无");
    row("按钮1保留指定", "QPushButton", "分组框4", 8, 176, 80, 32, "保留指定");
    row("选择框2", "QCheckBox", "分组框4", 103, 306, 96, 24, "显示处理进度");
    row("选择框1是否区分大小写", "QCheckBox", "分组框4", 8, 306, 96, 24, "区分大小写");
    row("组合框4", "QComboBox", "分组框4", 90, 21, 100, 20, "无");
    row("组合框3", "QComboBox", "分组框4", 90, 61, 100, 20, "无");
    row("组合框2", "QComboBox", "分组框4", 90, 101, 100, 20, "无");
    row("组合框1", "QComboBox", "分组框4", 90, 141, 100, 20, "无");
    row("按钮3删除重复行", "QPushButton", "分组框3", 104, 96, 80, 32, "重复行");
    row("按钮4转换字节集", "QPushButton", "分组框1", 112, 13, 80, 32, "字节集");
    row("进度条1", "QProgressBar", "", 344, 766, 208, 24, "");
    row("按钮14清除TAB", "QPushButton", "分组框3", 8, 56, 80, 32, "Tab");
    row("标签3", "QLabel", "", 8, 536, 98, 24, "文本③(处理结果)：");
    row("编辑框3", "mosuo::TextField", "", 8, 559, 336, 232, "");
    row("按钮20高级搜索", "QPushButton", "分组框4", 8, 16, 80, 32, "搜索");
    row("按钮18高级加密", "QPushButton", "分组框4", 8, 56, 80, 32, "加密");
    row("按钮15高级解密", "QPushButton", "分组框4", 8, 96, 80, 32, "解密");
    row("按钮19高级对比", "QPushButton", "分组框4", 8, 136, 80, 32, "对比");
    // This box reaches y 411 + 389 = 800, which lies past its parent 分组框2's height of 744, so its
    // lower part is cut off.
    row("分组框4", "QGroupBox", "分组框2", 6, 411, 202, 389, "高级");
    row("按钮14删除全部", "QPushButton", "分组框3", 8, 136, 80, 32, "全部");
    row("按钮6删除指定", "QPushButton", "分组框3", 8, 96, 80, 32, "删除指定");
    row("按钮3删除重复字符", "QPushButton", "分组框3", 104, 56, 80, 32, "重复字符");
    row("按钮2删除换行符", "QPushButton", "分组框3", 104, 17, 80, 32, "换行符");
    row("按钮1删除空格", "QPushButton", "分组框3", 8, 16, 80, 32, "空格");
    row("分组框3", "QGroupBox", "分组框2", 6, 190, 202, 218, "删除");
    row("按钮8转换十六进制", "QPushButton", "分组框1", 112, 53, 80, 32, "文本→十六进制");
    row("按钮4转换文本", "QPushButton", "分组框1", 16, 13, 80, 32, "字节集→文本");
    row("按钮5转换八进制", "QPushButton", "分组框1", 16, 53, 80, 32, "文本→八进制");
    row("按钮10", "QPushButton", "分组框1", 16, 133, 80, 32, "字母小写");
    row("按钮11", "QPushButton", "分组框1", 16, 93, 80, 32, "字母大写");
    row("分组框1", "QGroupBox", "分组框2", 6, 14, 202, 170, "转换");
    row("标签2", "QLabel", "", 8, 8, 98, 24, "文本①(源文本)：");
    row("标签1", "QLabel", "", 8, 268, 98, 24, "文本②(处理内容)：");
    row("编辑框2", "mosuo::TextField", "", 8, 296, 336, 232, "");
    row("编辑框1", "mosuo::TextField", "", 8, 32, 336, 232, "");
    row("分组框2", "QGroupBox", "", 344, 16, 208, 744, "操作");
  }
  void every_control_matches_the_table() {
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, rectangle);
    QFETCH(QString, caption);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    auto* widget = fixture_->window->findChild<QWidget*>(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    // inherits compares metaobject class names, so a kind must carry its namespace, as
    // "mosuo::TextField" does.
    QVERIFY(widget->inherits(qPrintable(kind)));
    // An empty parent column means the main window's central widget, not the window itself.
    const QWidget* expected_parent = parent.isEmpty()
                                         ? fixture_->window->centralWidget()
                                         : fixture_->window->findChild<QWidget*>(parent);
    QCOMPARE(widget->parentWidget(), expected_parent);
    QCOMPARE(widget->geometry(), rectangle);
    // This is visibility relative to the window, so a hidden ancestor fails the row even before
    // the window is shown on screen.
    QVERIFY(widget->isVisibleTo(fixture_->window.get()));
    // Only buttons, group boxes, labels and combo boxes have their caption checked. For a control
    // of any other kind the caption column goes unread.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QCOMPARE(button->text(), caption);
      QCOMPARE(button->accessibleName(), caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      QCOMPARE(group->title(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(label->text(), caption);
      QCOMPARE(label->textFormat(), Qt::PlainText);  // "&" is drawn, never a mnemonic
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // For an editable combo box, currentText is the text in its edit box. Together with index
      // -1, this means "无" is shown without any entry being selected.
      QCOMPARE(combo->currentText(), caption);
      QCOMPARE(combo->currentIndex(), -1);
      QVERIFY(combo->isEditable());
    }
  }

  void the_dialog_component_has_no_window() {
    // The dialog component is found among the window's children by its name, but it must be a
    // plain QObject and not a widget.
    QObject* component = fixture_->window->findChild<QObject*>(u"通用对话框1"_qs);
    QVERIFY(component != nullptr);
    QVERIFY(!component->isWidgetType());
  }

  void combo_boxes_list_their_entries_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("组合框5") << QStringList{u"保留IP"_qs, u"自定义"_qs};
    QTest::newRow("组合框1") << QStringList{u"快速对比"_qs};
    QTest::newRow("组合框2") << QStringList{};
    QTest::newRow("组合框3") << QStringList{};
    QTest::newRow("组合框4") << QStringList{};
  }
  void combo_boxes_list_their_entries() {
    QFETCH(QStringList, entries);
    const auto* combo =
        fixture_->window->findChild<QComboBox*>(QString::fromUtf8(QTest::currentDataTag()));
    QStringList listed;
    // The entries are compared in list order, so reordering the items fails the row just as a
    // missing item does.
    for (int i = 0; i < combo->count(); ++i) listed << combo->itemText(i);
    QCOMPARE(listed, entries);
  }

  void fields_are_named_by_their_labels_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("编辑框1") << u"文本①(源文本)："_qs;
    QTest::newRow("编辑框2") << u"文本②(处理内容)："_qs;
    QTest::newRow("编辑框3") << u"文本③(处理结果)："_qs;
  }
  // Screen readers read the name through the field's accessible interface;
  // its role, editable text, is AT-SPI's "text".
  void fields_are_named_by_their_labels() {
    QFETCH(QString, label);
    QWidget* field =
        fixture_->window->findChild<QWidget*>(QString::fromUtf8(QTest::currentDataTag()));
    QCOMPARE(field->accessibleName(), label);
    // The fixture installs the field accessibility factory once, before the first window is built,
    // and that factory supplies this interface.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), label);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->textInterface() != nullptr);
  }

  void fields_wrap_and_scroll_vertically_only() {
    for (const std::string_view name : {"编辑框1", "编辑框2", "编辑框3"}) {
      mosuo::TextField* field = fixture_->field(name);
      QCOMPARE(field->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QCOMPARE(field->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      QVERIFY(field->verticalScrollBar()->isVisible());
      QCOMPARE(field->frameShadow(), QFrame::Sunken);
      // A line wider than the field wraps at its width; the field is editable.
      fixture_->set(name, QByteArray(200, 'x'));
      QVERIFY(field->document().lines().line_count() > 1);
      field->setFocus(Qt::OtherFocusReason);
      // The expected value puts "y" before the x's, so after set the cursor is still at the start
      // of the field.
      QTest::keyClicks(field, u"y"_qs);
      QCOMPARE(fixture_->value(name), QByteArray("y") + QByteArray(200, 'x'));
    }
  }

  void the_window_has_a_fixed_client_area_and_a_close_box_only() {
    mosuo::MainWindow& window = *fixture_->window;
    QCOMPARE(window.windowTitle(), u"墨梭-岚杉论坛首发测试版"_qs);
    // The fixed 556 by 806 client area sits directly below the menu bar. The window's height is
    // therefore 806 plus whatever height the menu bar has.
    QCOMPARE(window.centralWidget()->size(), QSize(556, 806));
    QCOMPARE(window.centralWidget()->y(), window.menuBar()->height());
    QCOMPARE(window.height(), 806 + window.menuBar()->height());
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
  }

  // A window manager that offers a minimise box all the same gets the window back.
  void a_minimised_window_comes_straight_back() {
    mosuo::MainWindow& window = *fixture_->window;
    window.showMinimized();
    // QTRY_VERIFY keeps polling, with the event loop running, until the window is no longer
    // minimised or the default timeout runs out.
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    QCOMPARE(window.size(), QSize(556, 806 + window.menuBar()->height()));
  }

  // (screen - outer size) / 2, truncated towards zero: negative on a low screen.
  void the_window_starts_centred_by_the_formula() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // For example, on a 1920 by 1080 screen x = (1920 − 562) / 2 = 679 and y = (1080 − 854) / 2 =
    // 113. On a screen 800 high, y = −54 / 2 = −27.
    const int x = (screen.width() - 562) / 2;
    const int y = (screen.height() - 854) / 2;
    QCOMPARE(fixture_->window->pos(), screen.topLeft() + QPoint(x, y));
    if (screen.height() < 854) QVERIFY(fixture_->window->pos().y() < screen.y());
  }

  void the_menu_bar_holds_its_items_in_order() {
    QStringList bar;
    for (QAction* menu_action : fixture_->window->menuBar()->actions()) {
      // Each menu becomes one string, "caption:" followed by its items in order, with "-" standing
      // for a separator. One QStringList comparison then covers all the menus.
      QString menu = menu_action->text() + u":"_qs;
      for (const QAction* item : menu_action->menu()->actions())
        menu += u" "_qs + (item->isSeparator() ? u"-"_qs : item->text());
      bar << menu;
    }
    QCOMPARE(bar, (QStringList{u"文件: 载入文本1 载入文本2 - 退出"_qs, u"选项: 高级"_qs,
                               u"关于: 版本 帮助 作者 更新 反馈BUG 提出意见 支持作者"_qs}));
    // findChildren searches recursively, so the actions that open the menus are checked along with
    // the items inside them.
    for (QAction* item : fixture_->window->findChildren<QAction*>()) {
      QVERIFY(item->shortcut().isEmpty());
      QVERIFY(!item->isChecked());
      QVERIFY(item->isEnabled());
    }
  }

  void earlier_controls_lie_above_the_controls_they_cover_data() {
    QTest::addColumn<QString>("covered");
    QTest::addColumn<QString>("cover");
    for (const char* name :
         {"按钮20高级搜索", "按钮18高级加密", "按钮15高级解密", "按钮19高级对比", "按钮1保留指定",
          "组合框1", "组合框2", "组合框3", "组合框4", "组合框5"})
      QTest::newRow(name) << QString::fromUtf8(name) << u"透明标签1"_qs;
    QTest::newRow("选择框2") << u"选择框2"_qs << u"透明标签4"_qs;
  }
  void earlier_controls_lie_above_the_controls_they_cover() {
    QFETCH(QString, covered);
    QFETCH(QString, cover);
    auto* group = fixture_->window->findChild<QWidget*>(u"分组框4"_qs);
    const QWidget* under = fixture_->window->findChild<QWidget*>(covered);
    // The label starts at x 10, two columns right of the buttons' left edge.
    const QRect inside = under->geometry().adjusted(2, 0, 0, 0);
    for (const QPoint corner : {inside.topLeft(), inside.bottomRight(), inside.center()})
      QCOMPARE(group->childAt(corner)->objectName(), cover);
  }

  void the_case_check_box_shows_outside_its_cover() {
    auto* group = fixture_->window->findChild<QWidget*>(u"分组框4"_qs);
    // 选择框1是否区分大小写 spans x 8 to 103 and 透明标签4 begins at x 98. At y 318, which lies inside both,
    // column 97 belongs to the check box and column 98 to the label.
    QCOMPARE(group->childAt(QPoint(97, 318))->objectName(), u"选择框1是否区分大小写"_qs);
    QCOMPARE(group->childAt(QPoint(98, 318))->objectName(), u"透明标签4"_qs);
  }

  void transparent_labels_draw_nothing() {
    auto* group = fixture_->window->findChild<QWidget*>(u"分组框4"_qs);
    // The group is grabbed with its labels showing and again with them hidden. Identical images
    // mean the labels add no pixels of their own.
    const QImage covered = group->grab().toImage();
    for (QWidget* label : group->findChildren<mosuo::TransparentLabel*>()) label->hide();
    QCOMPARE(group->grab().toImage(), covered);
  }

  void the_advanced_group_is_clipped_by_its_parent() {
    const QWidget* group = fixture_->window->findChild<QWidget*>(u"分组框4"_qs);
    // In the group's own coordinates, 744 − 411 = 333 rows remain visible. The full width of 202
    // shows, because it fits inside the parent's 208.
    QCOMPARE(group->visibleRegion().boundingRect(), QRect(0, 0, 202, 744 - 411));
  }

  // A caption that fits stays on one line; "文本→十六进制" breaks after its
  // arrow. Every line lies in the button's contents with a pixel to spare.
  void button_captions_fit_inside_their_edges_data() {
    QTest::addColumn<QStringList>("lines");
    const auto row = [](const char* name, std::initializer_list<const char*> lines) {
      QStringList expected;
      for (const char* line : lines) expected << QString::fromUtf8(line);
      QTest::newRow(name) << expected;
    };
    row("按钮8转换十六进制", {"文本→", "十六进制"});
    row("按钮4转换文本", {"字节集→文本"});
    row("按钮5转换八进制", {"文本→八进制"});
    row("按钮4转换字节集", {"字节集"});
    row("按钮11", {"字母大写"});
    row("按钮10", {"字母小写"});
    row("按钮1删除空格", {"空格"});
    row("按钮2删除换行符", {"换行符"});
    row("按钮14清除TAB", {"Tab"});
    row("按钮3删除重复字符", {"重复字符"});
    row("按钮6删除指定", {"删除指定"});
    row("按钮3删除重复行", {"重复行"});
    row("按钮14删除全部", {"全部"});
    row("按钮20高级搜索", {"搜索"});
    row("按钮18高级加密", {"加密"});
    row("按钮15高级解密", {"解密"});
    row("按钮19高级对比", {"对比"});
    row("按钮1保留指定", {"保留指定"});
  }
  void button_captions_fit_inside_their_edges() {
    QFETCH(QStringList, lines);
    const auto* button = fixture_->window->findChild<mosuo::WrappingButton*>(
        QString::fromUtf8(QTest::currentDataTag()));
    QStyleOptionButton option;
    option.initFrom(button);
    // initFrom gives the option the button's rectangle, and the style derives the contents area
    // from that. Shrinking the area by 1 on every side leaves the spare pixel on each edge.
    const QRect inside = button->style()
                             ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                             .adjusted(1, 1, -1, -1);
    QStringList shown;
    // caption_lines returns each line's text along with its band in button coordinates. Each band
    // has to lie inside the shrunk contents area.
    for (const mosuo::placed_caption_line& line : button->caption_lines()) {
      shown << line.text;
      QVERIFY2(inside.contains(line.band), qPrintable(line.text));
    }
    QCOMPARE(shown, lines);
  }

  // No caption lies over another: the groups' captions, the buttons' lines,
  // the labels (they cut their text at their edges) and the check boxes' texts.
  void no_two_captions_intersect() {
    std::vector<std::pair<QString, QRect>> captions;
    const auto add = [&](const QWidget* widget, const QString& text, QRect rectangle) {
      // Every rectangle is mapped into window coordinates, so captions that belong to different
      // parents can be compared with each other.
      captions.emplace_back(text, QRect(widget->mapTo(fixture_->window.get(), rectangle.topLeft()),
                                        rectangle.size()));
    };
    for (const QGroupBox* group : fixture_->window->findChildren<QGroupBox*>())
      add(group, group->title(), group_part(group, QStyle::SC_GroupBoxLabel));
    for (const mosuo::WrappingButton* button :
         fixture_->window->findChildren<mosuo::WrappingButton*>())
      for (const mosuo::placed_caption_line& line : button->caption_lines())
        add(button, line.text, line.band);
    for (const QLabel* label : fixture_->window->findChildren<QLabel*>())
      add(label, label->text(), label->rect());
    for (const QCheckBox* box : fixture_->window->findChildren<QCheckBox*>()) {
      QStyleOptionButton option;
      option.initFrom(box);
      option.text = box->text();
      // The check box's contents area reaches to the box's right edge. Intersecting it with a
      // rectangle only as wide as the text's advance keeps just the part the text covers.
      const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
      add(box, box->text(),
          text.intersected(
              QRect(text.topLeft(),
                    QSize(box->fontMetrics().horizontalAdvance(box->text()), text.height()))));
    }
    // The 19 button lines come from 18 buttons, one of which splits its caption into two lines.
    // The total is 4 + 19 + 3 + 2 = 28 rectangles, which gives 378 pairs to check.
    QCOMPARE(captions.size(), std::size_t{4 + 19 + 3 + 2});  // groups, button lines, labels, boxes
    for (std::size_t i = 0; i < captions.size(); ++i)
      for (std::size_t j = i + 1; j < captions.size(); ++j)
        QVERIFY2(!captions[i].second.intersects(captions[j].second),
                 qPrintable(captions[i].first + u" / "_qs + captions[j].first));
  }

  // The frame starts at the top of the box, its top line at half the
  // caption's height; the caption stands at the left on that line and every
  // child lies inside the frame (as far as the box shows it) below the caption.
  void children_lie_inside_their_group_frame_below_its_caption() {
    const QList<QGroupBox*> groups = fixture_->window->findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 4);
    for (const QGroupBox* group : groups) {
      const QRect caption = group_part(group, QStyle::SC_GroupBoxLabel);
      const QRect frame = group_part(group, QStyle::SC_GroupBoxFrame);
      // The frame is the box's rectangle with its top moved down by half the caption's height. A
      // caption 17 high moves the top by 8, because the division is integer division.
      QCOMPARE(frame, group->rect().adjusted(0, caption.height() / 2, 0, 0));
      QCOMPARE(caption.top(), 0);
      // The caption must begin right of the box's left edge and end before the middle of the box.
      QVERIFY(caption.left() > 0 && caption.right() < group->width() / 2);
      for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only the part of a child inside the group's rectangle counts, because the group clips
        // whatever lies beyond it.
        const QRect shown = child->geometry().intersected(group->rect());
        const QString what = group->title() + u" / "_qs + child->objectName();
        QVERIFY2(frame.contains(shown), qPrintable(what));
        QVERIFY2(shown.top() > caption.bottom(), qPrintable(what));
      }
    }
  }

  // What the tests above measure is what is drawn: every dark pixel of a
  // group box or a button (its caption's ink; frames and bevels are lighter)
  // lies in one of its caption's rectangles, and each rectangle holds ink.
  void caption_ink_stays_inside_its_rectangles() {
    std::vector<std::pair<const QWidget*, std::vector<QRect>>> widgets;
    for (const QGroupBox* group : fixture_->window->findChildren<QGroupBox*>())
      widgets.push_back({group, {group_part(group, QStyle::SC_GroupBoxLabel)}});
    for (const mosuo::WrappingButton* button :
         fixture_->window->findChildren<mosuo::WrappingButton*>()) {
      std::vector<QRect> bands;
      for (const mosuo::placed_caption_line& line : button->caption_lines())
        bands.push_back(line.band);
      widgets.push_back({button, bands});
    }
    for (const auto& [widget, rectangles] : widgets) {
      QImage image(widget->size(), QImage::Format_RGB32);
      // The image is filled with the window colour first, so any pixel the widget leaves unpainted
      // reads as light.
      image.fill(widget->palette().color(QPalette::Window));
      // An empty RenderFlags means neither the background nor the children are drawn, so only the
      // widget's own painting reaches the image.
      const_cast<QWidget*>(widget)->render(&image, {}, {}, QWidget::RenderFlags());  // no children
      std::vector<int> ink(rectangles.size());
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          // A pixel with a grey level below 128 counts as ink. Lighter pixels, such as frames and
          // bevels, are ignored.
          if (qGray(image.pixel(x, y)) >= 128) continue;
          const auto in =
              std::ranges::find_if(rectangles, [&](QRect r) { return r.contains(x, y); });
          QVERIFY2(in != rectangles.end(),
                   qPrintable(widget->objectName() + u" ink at %1,%2"_qs.arg(x).arg(y)));
          // Each ink pixel is counted against the first rectangle that contains it. When captions
          // don't overlap, that rectangle is the only one containing it.
          ++ink[static_cast<std::size_t>(in - rectangles.begin())];
        }
      }
      // A rectangle with no ink at all would mean a caption was measured where nothing was drawn.
      QVERIFY2(std::ranges::count(ink, 0) == 0, qPrintable(widget->objectName()));
    }
  }

  void the_application_icon_draws_from_the_resources() {
    const QIcon icon(u":/icons/org.mosuo.Mosuo.svg"_qs);
    QVERIFY(!icon.pixmap(48, 48).isNull());
  }

  void everything_starts_empty_unchecked_and_at_rest() {
    for (const std::string_view name : {"编辑框1", "编辑框2", "编辑框3"})
      QCOMPARE(fixture_->value(name), QByteArray());
    for (const std::string_view name : {"选择框1是否区分大小写", "选择框2"})
      QVERIFY(!fixture_->find<QCheckBox>(name)->isChecked());
    // With the case check box unchecked, the window compares with ASCII case folded.
    QCOMPARE(fixture_->window->sense(), mosuo::case_sense::ascii_folded);
    const auto* bar = fixture_->find<QProgressBar>("进度条1");
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 1000);
    QCOMPARE(bar->value(), 0);
    // At start, the keyboard focus is in the first field.
    QCOMPARE(QApplication::focusWidget(), fixture_->find("编辑框1"));
    for (const QPushButton* button : fixture_->window->findChildren<QPushButton*>()) {
      QVERIFY(!button->isDefault());
      QVERIFY(!button->autoDefault());
    }
  }
};

// QTEST_MAIN creates the application and runs the class's test slots. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(WindowLayoutTest)
#include "test_window_layout.moc"
