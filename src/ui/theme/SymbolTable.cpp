#include "ui/theme/SymbolTable.h"

// The symbol table: each symbol name the program uses and the Material Icons glyph that stands for it (the
// Material icon's own name in the comment). Kept sorted by symbol name.
namespace symbols::table {

namespace {

struct Entry {
    const char16_t* name;
    char16_t glyph;
};

constexpr Entry kEntries[] = {
    {u"app.dashed", 0xe3c6},  // crop_square
    {u"app.fill", 0xe5c3},  // apps
    {u"apple.logo", 0xe325},  // phone_iphone
    {u"archivebox", 0xe149},  // archive
    {u"archivebox.fill", 0xe149},  // archive
    {u"arrow.clockwise", 0xe5d5},  // refresh
    {u"arrow.clockwise.circle", 0xe5d5},  // refresh
    {u"arrow.clockwise.icloud", 0xeb5a},  // cloud_sync
    {u"arrow.down", 0xe5db},  // arrow_downward
    {u"arrow.down.app", 0xf090},  // download
    {u"arrow.down.circle", 0xf181},  // arrow_circle_down
    {u"arrow.down.doc.fill", 0xe2c4},  // file_download
    {u"arrow.down.right", 0xf1e4},  // south_east
    {u"arrow.down.right.circle.fill", 0xf1e4},  // south_east
    {u"arrow.left.and.right", 0xe8d4},  // swap_horiz
    {u"arrow.left.arrow.right", 0xe915},  // compare_arrows
    {u"arrow.left.arrow.right.square", 0xe915},  // compare_arrows
    {u"arrow.triangle.2.circlepath", 0xe627},  // sync
    {u"arrow.triangle.2.circlepath.circle", 0xe627},  // sync
    {u"arrow.up", 0xe5d8},  // arrow_upward
    {u"arrow.up.arrow.down", 0xe8d5},  // swap_vert
    {u"arrow.up.left.and.down.right.magnifyingglass", 0xe56b},  // zoom_out_map
    {u"arrow.up.right", 0xf1e1},  // north_east
    {u"arrow.up.right.circle.fill", 0xf1e1},  // north_east
    {u"arrow.up.right.square", 0xe89e},  // open_in_new
    {u"arrow.uturn.backward", 0xe166},  // undo
    {u"arrow.uturn.backward.circle", 0xe166},  // undo
    {u"arrow.uturn.backward.circle.fill", 0xe166},  // undo
    {u"arrow.uturn.right", 0xe15a},  // redo
    {u"building.columns", 0xe84f},  // account_balance
    {u"calendar.badge.clock", 0xe878},  // event
    {u"camera.on.rectangle", 0xe439},  // add_a_photo
    {u"cart.fill", 0xe8cc},  // shopping_cart
    {u"character.book.closed", 0xea19},  // menu_book
    {u"character.bubble", 0xe8e2},  // translate
    {u"chart.bar.xaxis", 0xe26b},  // bar_chart
    {u"chart.line.downtrend.xyaxis", 0xe8e3},  // trending_down
    {u"chart.line.uptrend.xyaxis", 0xe8e5},  // trending_up
    {u"chart.xyaxis.line", 0xe6e1},  // show_chart
    {u"checklist", 0xe6b1},  // checklist
    {u"checkmark", 0xe5ca},  // check
    {u"checkmark.circle", 0xe92d},  // check_circle_outline
    {u"checkmark.circle.fill", 0xe86c},  // check_circle
    {u"checkmark.seal", 0xef76},  // verified
    {u"checkmark.seal.fill", 0xef76},  // verified
    {u"checkmark.shield.fill", 0xe8e8},  // verified_user
    {u"chevron.compact.down", 0xe5cf},  // expand_more
    {u"chevron.compact.up", 0xe5ce},  // expand_less
    {u"chevron.down", 0xe5cf},  // expand_more
    {u"chevron.down.square", 0xe5cf},  // expand_more
    {u"chevron.left", 0xe5cb},  // chevron_left
    {u"chevron.right", 0xe5cc},  // chevron_right
    {u"chevron.up", 0xe5ce},  // expand_less
    {u"chevron.up.square", 0xe5ce},  // expand_less
    {u"circle", 0xe836},  // radio_button_unchecked
    {u"circle.dashed", 0xe836},  // radio_button_unchecked
    {u"circle.lefthalf.filled", 0xeb37},  // contrast
    {u"clock", 0xe8b5},  // schedule
    {u"clock.arrow.2.circlepath", 0xe923},  // update
    {u"clock.arrow.circlepath", 0xe889},  // history
    {u"clock.badge.exclamationmark", 0xf1bb},  // pending_actions
    {u"command", 0xeae7},  // keyboard_command_key
    {u"cpu", 0xe322},  // memory
    {u"doc.fill", 0xe873},  // description
    {u"doc.on.doc", 0xe14d},  // content_copy
    {u"doc.text", 0xef42},  // article
    {u"dollarsign.circle", 0xe227},  // attach_money
    {u"dollarsign.circle.fill", 0xe263},  // monetization_on
    {u"ellipsis.circle", 0xe5d3},  // more_horiz
    {u"ellipsis.circle.fill", 0xe5d3},  // more_horiz
    {u"equal", 0xe25d},  // drag_handle
    {u"equal.circle.fill", 0xe25d},  // drag_handle
    {u"exclamationmark.bubble", 0xe87f},  // feedback
    {u"exclamationmark.circle.fill", 0xe000},  // error
    {u"exclamationmark.triangle", 0xf083},  // warning_amber
    {u"exclamationmark.triangle.fill", 0xe002},  // warning
    {u"eye", 0xe8f4},  // visibility
    {u"eye.slash", 0xe8f5},  // visibility_off
    {u"flag", 0xe153},  // flag
    {u"folder", 0xe2c7},  // folder
    {u"gearshape", 0xe8b8},  // settings
    {u"globe", 0xe894},  // language
    {u"globe.americas", 0xe80b},  // public
    {u"globe.asia.australia", 0xe80b},  // public
    {u"globe.badge.chevron.backward", 0xe2db},  // travel_explore
    {u"globe.europe.africa", 0xe80b},  // public
    {u"hand.draw", 0xe155},  // gesture
    {u"hand.tap", 0xe913},  // touch_app
    {u"heart", 0xe87e},  // favorite_border
    {u"heart.fill", 0xe87d},  // favorite
    {u"house", 0xe88a},  // home
    {u"icloud.and.arrow.up", 0xe2c3},  // cloud_upload
    {u"info.circle", 0xe88f},  // info_outline
    {u"info.circle.fill", 0xe88e},  // info
    {u"key", 0xe0da},  // vpn_key
    {u"key.horizontal", 0xe73c},  // key
    {u"key.slash", 0xeb84},  // key_off
    {u"keyboard", 0xe312},  // keyboard
    {u"lifepreserver", 0xef73},  // support
    {u"lightbulb", 0xe0f0},  // lightbulb
    {u"line.3.horizontal.decrease.circle", 0xe152},  // filter_list
    {u"line.3.horizontal.decrease.circle.fill", 0xe152},  // filter_list
    {u"line.horizontal.3.decrease.circle", 0xe152},  // filter_list
    {u"link", 0xe157},  // link
    {u"link.badge.plus", 0xe178},  // add_link
    {u"list.bullet", 0xe241},  // format_list_bulleted
    {u"location.circle", 0xe55c},  // my_location
    {u"lock.fill", 0xe897},  // lock
    {u"lock.open.fill", 0xe898},  // lock_open
    {u"lock.shield", 0xef3d},  // admin_panel_settings
    {u"magnifyingglass", 0xe8b6},  // search
    {u"megaphone", 0xef49},  // campaign
    {u"minus", 0xe15b},  // remove
    {u"minus.circle", 0xe15d},  // remove_circle_outline
    {u"moon.stars", 0xe51c},  // dark_mode
    {u"nosign", 0xe14b},  // block
    {u"paperplane", 0xe163},  // send
    {u"paperplane.fill", 0xe163},  // send
    {u"pencil", 0xe3c9},  // edit
    {u"pencil.circle.fill", 0xe3c9},  // edit
    {u"person.2", 0xe7fc},  // people_outline
    {u"person.2.fill", 0xe7fb},  // people
    {u"person.badge.minus", 0xef66},  // person_remove
    {u"person.badge.plus", 0xe7fe},  // person_add
    {u"photo", 0xe3f4},  // image
    {u"photo.on.rectangle.angled", 0xe413},  // photo_library
    {u"play.circle", 0xe039},  // play_circle_outline
    {u"play.circle.fill", 0xe1c4},  // play_circle
    {u"play.rectangle.fill", 0xf06a},  // smart_display
    {u"plus", 0xe145},  // add
    {u"plus.app", 0xe146},  // add_box
    {u"plus.circle", 0xe148},  // add_circle_outline
    {u"plus.circle.fill", 0xe147},  // add_circle
    {u"plus.square.on.square", 0xe02e},  // library_add
    {u"questionmark.circle", 0xe8fd},  // help_outline
    {u"rectangle.2.swap", 0xe933},  // swap_horizontal_circle
    {u"rectangle.3.group", 0xe8f1},  // view_quilt
    {u"rectangle.split.2x1", 0xe949},  // vertical_split
    {u"return", 0xe31b},  // keyboard_return
    {u"scissors", 0xe14e},  // content_cut
    {u"shippingbox", 0xe1a1},  // inventory_2
    {u"slider.horizontal.3", 0xe429},  // tune
    {u"snowflake", 0xeb3b},  // ac_unit
    {u"sparkles", 0xe65f},  // auto_awesome
    {u"square.and.arrow.down", 0xe2c4},  // file_download
    {u"square.and.arrow.down.on.square", 0xe171},  // save_alt
    {u"square.and.arrow.up", 0xe6b8},  // ios_share
    {u"square.and.pencil", 0xe745},  // edit_note
    {u"square.grid.2x2", 0xe9b0},  // grid_view
    {u"square.grid.3x3.fill", 0xe5c3},  // apps
    {u"square.on.square", 0xe3e0},  // filter_none
    {u"square.on.square.dashed", 0xe162},  // select_all
    {u"square.stack.3d.up.fill", 0xe53b},  // layers
    {u"star.fill", 0xe838},  // star
    {u"stop.circle", 0xef71},  // stop_circle
    {u"stop.circle.fill", 0xef71},  // stop_circle
    {u"sun.max", 0xe518},  // light_mode
    {u"sunrise", 0xe1c6},  // wb_twilight
    {u"tablecells", 0xe265},  // table_chart
    {u"tag", 0xf05b},  // sell
    {u"target", 0xe8e1},  // track_changes
    {u"text.alignleft", 0xe236},  // format_align_left
    {u"text.append", 0xe03b},  // playlist_add
    {u"trash", 0xe92e},  // delete_outline
    {u"tray", 0xe156},  // inbox
    {u"tray.full", 0xe156},  // inbox
    {u"wand.and.rays", 0xe663},  // auto_fix_high
    {u"wand.and.stars", 0xe663},  // auto_fix_high
    {u"wrench.and.screwdriver", 0xe869},  // build
    {u"xmark.circle", 0xe888},  // highlight_off
    {u"xmark.circle.fill", 0xe5c9},  // cancel
    {u"xmark.octagon.fill", 0xe160},  // report
};

} // namespace

const QHash<QString, char16_t>& entries()
{
    static const QHash<QString, char16_t> byName = [] {
        QHash<QString, char16_t> map;
        for (const Entry& entry : kEntries)
            map.insert(QString::fromUtf16(entry.name), entry.glyph);
        return map;
    }();
    return byName;
}

} // namespace symbols::table
