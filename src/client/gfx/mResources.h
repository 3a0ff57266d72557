#pragma once
// The fixed texts of the client, one set per copy (the few the shell's widgets use).
#include <string>

namespace KV_CLIENT_NS {

class mResources {
  public:
    static inline std::string YES = "Có";
    static inline std::string NO = "Không";
    static inline std::string OK = "OK";
    static inline std::string ACCEPT = "Đồng ý";
    static inline std::string CANCEL = "Hủy";
    static inline std::string CLOSE = "Đóng";
    static inline std::string SELECT = "Chọn";
    static inline std::string MENU = "Menu";
    static inline std::string EXIT = "Thoát";
    static inline std::string ON = "Bật";
    static inline std::string OFF = "Tắt";
    static inline std::string DELETE = "Xóa";
    static inline std::string PLEASEWAIT = "Vui lòng chờ...";
    static inline std::string saying = "Nói chuyện";
    static inline std::string do_accept_qwerty = "Đồng ý (Y) (";
    static inline std::string DOYOUWANTEXIT = "Bạn có muốn thoát game không ?";
};

}  // namespace KV_CLIENT_NS
