/*
 * Keeps interface texts in public static strings and string lists that the whole program shares,
 * with no object to create. Control enters through loadLanguague, after which code reads the
 * fields directly; there is no accessor between a reader and the text. Before that, a string reads
 * as empty and a list already has entries to index, so an early read inside the sizes below gives
 * blank text instead of an out-of-range access. A new text needs a declaration here and an
 * assignment in T1::load, or it stays blank on screen.
 */
#pragma once
// The fixed texts of the interface (captions, labels, prompts, confirmations, errors, units),
// read by name wherever they are shown. They are empty until the text table is loaded.
#include <cstdint>
#include <string>
#include <vector>

namespace KV_CLIENT_NS {

// The members are inline statics, so this header is also their definition and all source files
// including it see the same copy; no separate definition belongs in a .cpp file. They are
// writable, and loading assigns over them, so a c_str() pointer or a reference to a list entry
// taken before a load may dangle afterwards. Read the field again when the text is needed.
class mResources {
  public:
    // Starts at 0 before anything is loaded, so a value of 0 does not prove that the texts are
    // there. As an int8_t it prints as a character on a standard stream unless it is converted to
    // int first.
    static inline int8_t language = 0;

    // Stores the language, loads the text table and tells the canvas the texts are there.
    static void loadLanguague(int8_t newLanguage);

    // Texts, in declaration order (`register_` and `friend_` carry a trailing underscore: the
    // plain names are C++ keywords).
    static inline std::string confirmChangeServer, chooseDefaultsv, winLose, learnSkill, updSkill,
        proficiency, delacc, notiINAPP, notiRuby, equip, unlock, radaCard, not_enough_money_1, napngoc,
        functionMaintain1, strHighFps, tang, kquaVongQuay, useGem, autoFunction, choitiep, attack, defend,
        follow, status, gohome, pet, maychutathoacmatsong, cauhinhthap, cauhinhcao, combineSpell, combineFail,
        combineSuccess, turnOnAnalog, turnOffAnalog, analog, inventory_Pass, input_Inventory_Pass,
        input_Inventory_Pass_wrong, REGISTOPROTECT, turnOnSound, turnOffSound, REGISTERING, SENDINGMSG,
        SENTMSG, NOSENDMSG, sendMsgSuccess, cannotSendMsg, sendGuessMsgSuccess, sendMsgFail,
        ALERT_PRIVATE_PASS_1, ALERT_PRIVATE_PASS_2, INPUT_PRIVATE_PASS, change_account, alreadyHadAccount1,
        alreadyHadAccount2, userBlank, passwordBlank, accTooShort, phoneInvalid, emailInvalid, registerNewAcc,
        selectServer, selectServer2, forgetPass, password, msg, no_msg, cancelAccountProtection, plsCheckAcc,
        phone, email, acc, pwd, goToWebForPassword, kavira_orb, character, account, account_server,
        char_name_blank, char_name_short, char_name_long, changeNameChar, char_name, login, login2, register_,
        WAIT, PLEASEWAIT, CONNECTING, LOGGING, LOADING, downloading_data, select_server,
        pls_restart_game_error, pls_restart_game_error2, lost_connection, check_3G, UPDATE, change_zone,
        select_zone, website, server, planet, SKILL_FAIL, HP_EMPTY, ZONE_HERE, TASK_INPUT_CLASS, SERI_NUM,
        CARD_CODE, pay_card, pay_card2, serial_blank, card_code_blank, billion, million, MENU, CLOSE, ON, OFF,
        ENABLE, DELETE, VIEW, CONTINUE, NEXTSTEP, USE, SORT, YES, NO, EXIT, CHAT, REVENGE, OK, retry, uncheck,
        remember, ACCEPT, CANCEL, SELECT, enter, open_link, DOYOUWANTEXIT, NEWCHAR, BACK, LOCKED, KILL,
        KILLBOSS, NOLOCK, XU, LUONG, RUBY, PK_NOW, CUU_SAT, NOT_ENOUGH_MP, you_receive, MONTH, WEEK, DAY,
        HOUR, SECOND, MINUTE, LEARN_SKILL, rank, active_point, friend_, enemy, no_friend, chat_world,
        change_flag, gameInfo, quayso, option, high, medium, low, increase_vga, decrease_vga, serverchat_off,
        serverchat_on, x2Screen, x1Screen, changeSizeScreen, aura_off, aura_on, aura_off_2, aura_on_2,
        hat_off, hat_on, chest, zone, map, item_receive2, item, give_upper, receive_upper, receive_all,
        no_map, go_to_quest, from_earth, from_velor, from_ferrun, expire, pow_request, your_pow, used, place,
        FOREVER, NOUPGRADE, NOTUPGRADE, UPGRADE, UPGRADING, make_shortcut, into_place, move_to_chest,
        move_to_chest2, press_chat_querty, press_chat, saying, miss, donate, receive, press_twice,
        can_harvest, do_accept_qwerty, do_accept, plsRestartGame, is_online, is_offline, make_friend,
        chat_player, chat_with, clan_capsuledonate, clan_capsuleself, clan_point, give_pea, receive_pea,
        request_pea, time, received, power, join_date, clan_leader, clan_coleader, power_point, member, level,
        clan_birthday, clan_list, create, find, leave, not_join_clan, input_clan_name, clan_name, chat_clan,
        input_clan_name_to_create, input_clan_slogan, do_u_want_join_clan, select_clan_icon,
        request_join_clan, view_clan_member, create_clan_co_leader, create_clan_leader,
        disable_clan_mastership, kick_clan_mem, clan_name_blank, clan_slogan_blank, cannot_find_clan, ago,
        findingClan, trade, not_lock_trade, not_lock_trade_upper, locked_trade, locked_trade_upper,
        lock_trade, wait_opp_lock_trade, press_done, THROW, SPLIT, done, opponent, you, mlock, money_trade,
        GETOUT, MOVEOUT, MOVEFORPET, GETOUTMONEY, GETINMONEY, SENDMONEY, GETIN, SALE, SALES, SALEALL, BUY,
        BUYS, input_money_to_trade, input_money, input_money_wrong, not_enough_money, input_quantity_to_trade,
        input_quantity, input_quantity_wrong, already_has_item, unlock_item_to_trade, root, need, need_upper,
        free, free1, free2, select_item, random, say_hello, say_wat_do_u_want_to_buy,
        say_wat_do_u_want_to_buy2, do_u_sure_to_trade, learn_with, buy_with, can_not_do_when_die,
        use_for_combine, use_for_trade, not_enough_luong_world_channel, world_channel_5_luong, want_to_trade,
        hasJustUpgrade1, hasJustUpgrade2, potential_to_learn, potential_point, achievement_point, increase,
        increase_upper, not_enough_potential_point1, not_enough_potential_point2, use_potential_point_for1,
        use_potential_point_for2, for_HP, for_KI, for_hit_point, for_armor, for_crit, can_buy_from_Morlo1,
        can_buy_from_Morlo2, can_buy_from_Morlo3, HP, KI, hit_point, armor, vitality, critical, cap_do,
        KI_consume, cooldown, milisecond, max_level_reach, next_level_require, potential, potential2,
        not_learn, learn_require, learn, to_gain_20hp, to_gain_20mp, to_gain_1pow, hp_ki_full, quest_place,
        no_mission, reward_mission, achievement_mission, trangbi, wat_do_u_want, off, on, select_map,
        offPlease, onPlease, choigame, no_enemy, kigui, kiguiXu, kiguiLuong, kiguiXuchat, kiguiLuongchat,
        huykigui, nhantien, dangban, daban, num, upTop, page, getDown, getUp, notYetSell, charger,
        finishTarvu, note, regNote, remain, faster, fasterQuestion, chuacotaikhoan, taidulieudechoi, huy,
        taidulieu, xoadulieu, deletaDataNote, playNew, playAcc, vuilongnhapduthongtin, not_register_yet,
        nhanngoc, fusion, sure_fusion, fusionForever, xinchucmung, den, nhatvatpham;

    // Lists of texts; each holds its entries (empty) before the table is loaded.
    static inline std::vector<std::string> LOGINLABELS = std::vector<std::string>(2);
    // The size is given in parentheses after an equals sign because a class member's initializer
    // cannot be written with parentheses alone. The result is two empty strings, at [0] and [1].
    static inline std::vector<std::string> msgg = std::vector<std::string>(2);
    // Indexing with [] is not checked: before loading, MENUME[4] is the last valid entry and
    // MENUME[5] is undefined behaviour. The same holds for the other lists with their own sizes.
    static inline std::vector<std::string> MENUME = std::vector<std::string>(5);
    static inline std::vector<std::string> MENUGENDER = std::vector<std::string>(3);
    static inline std::vector<std::string> CHAR_ORDER = std::vector<std::string>(10);
    // This list and key_skill both start with ten entries, so before loading an index from 0 to 9
    // fits either one. Code that picks one of the two by keyboard mode and shares the index relies
    // on the loaded lists keeping equal lengths.
    static inline std::vector<std::string> key_skill_qwerty = std::vector<std::string>(10);
    static inline std::vector<std::string> key_skill = std::vector<std::string>(10);
    static inline std::vector<std::string> DES_TASK = std::vector<std::string>(3);
    static inline std::vector<std::string> DIES = std::vector<std::string>(4);
    static inline std::vector<std::string> SYNTHESIS = std::vector<std::string>(3);
    static inline std::vector<std::string> tips = std::vector<std::string>(3);
    // From here to clanEmpty the lists start with two entries. Several differ by one letter from a
    // single string above: chestt and chest, mapp and map, zonee and zone, memberr and member.
    // Mixing them up can still compile, since zone[0] is one character of a caption while zonee[0]
    // is a whole text.
    static inline std::vector<std::string> chestt = std::vector<std::string>(2);
    static inline std::vector<std::string> inventory = std::vector<std::string>(2);
    static inline std::vector<std::string> combine = std::vector<std::string>(2);
    static inline std::vector<std::string> mapp = std::vector<std::string>(2);
    static inline std::vector<std::string> item_give = std::vector<std::string>(2);
    // This one is the list, while item_receive2 above is a single string; the digit does not mark
    // a second list.
    static inline std::vector<std::string> item_receive = std::vector<std::string>(2);
    static inline std::vector<std::string> zonee = std::vector<std::string>(2);
    static inline std::vector<std::string> memberr = std::vector<std::string>(2);
    static inline std::vector<std::string> chatClan = std::vector<std::string>(2);
    static inline std::vector<std::string> leaveClan = std::vector<std::string>(2);
    static inline std::vector<std::string> createClan = std::vector<std::string>(2);
    static inline std::vector<std::string> findClan = std::vector<std::string>(2);
    static inline std::vector<std::string> khau_hieuu = std::vector<std::string>(2);
    static inline std::vector<std::string> bieu_tuongg = std::vector<std::string>(2);
    // Here the naming runs the other way from item_receive: the name with the digit is the list,
    // and request_pea is the single string.
    static inline std::vector<std::string> request_pea2 = std::vector<std::string>(2);
    static inline std::vector<std::string> clanEmpty = std::vector<std::string>(2);

    // The outer vector is filled with copies of one row of two empty strings, giving 4 x 2 = 8
    // separate texts. Rows share nothing, so writing [0][1] leaves [1][1] alone. The first index
    // picks the row (0 to 3), the second the entry in it (0 or 1).
    static inline std::vector<std::vector<std::string>> mainTab1 =
        std::vector<std::vector<std::string>>(4, std::vector<std::string>(2));
    // One row more than mainTab1: row index 4 exists here but is out of range there, so a loop
    // over the rows should take its bound from the table it reads.
    static inline std::vector<std::vector<std::string>> mainTab2 =
        std::vector<std::vector<std::string>>(5, std::vector<std::string>(2));
    static inline std::vector<std::vector<std::string>> petMainTab =
        std::vector<std::vector<std::string>>(4, std::vector<std::string>(2));
    // One row fewer than petMainTab: index 3 is valid there and out of range here.
    static inline std::vector<std::vector<std::string>> petMainTab2 =
        std::vector<std::vector<std::string>>(3, std::vector<std::string>(2));
    // The only table here that starts with three entries per row, so its second index runs from 0
    // to 2.
    static inline std::vector<std::vector<std::string>> hairStyleName =
        std::vector<std::vector<std::string>>(3, std::vector<std::string>(3));
};

// The Vietnamese text table, the only language.
class T1 {
  public:
    // Assigns every field of mResources.
    static void load();
};

}  // namespace KV_CLIENT_NS
