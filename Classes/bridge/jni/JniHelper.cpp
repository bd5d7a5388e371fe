/*
 * Binds the game's native code to the Java VM: it hands out the environment of the calling thread,
 * resolves static Java methods into a JniMethodInfo, and converts text for Java. The VM has to be
 * set before a lookup can succeed, because getStaticMethodInfo gets its environment from getEnv,
 * which reads the one shared VM pointer. Text goes from UTF-8 to UTF-16 with each malformed byte
 * replaced, so bad input still yields a string.
 */
#include "bridge/jni/JniHelper.h"

#include <cstring>

#include "engine/Engine.h"

namespace {

JavaVM* javaVM = nullptr;

constexpr char16_t kReplacement = 0xFFFD;

// Length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong two-byte forms; that is why
    // the later overlong test covers only lengths 3 and 4.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { javaVM = vm; }

JavaVM* JniHelper::getJavaVM() { return javaVM; }

JNIEnv* JniHelper::getEnv() {
    if (javaVM == nullptr) return nullptr;
    void* env = nullptr;
    jint status = javaVM->GetEnv(&env, JNI_VERSION_1_6);
    // A native thread unknown to the VM is attached on its first request and stays attached, so
    // its later calls get the environment straight from GetEnv.
    if (status == JNI_EDETACHED) {
        if (javaVM->AttachCurrentThread(&env, nullptr) != JNI_OK) {
            eng::log("JNI: cannot attach the thread");
            return nullptr;
        }
    } else if (status != JNI_OK) {
        eng::log("JNI: no environment (%d)", static_cast<int>(status));
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

bool JniHelper::clearException(JNIEnv* env) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature) {
    JNIEnv* env = getEnv();
    if (env == nullptr || classPath == nullptr || method == nullptr || signature == nullptr) return false;
    jclass cls = env->FindClass(classPath);
    if (cls == nullptr) {
        clearException(env);
        eng::log("JNI: class %s not found", classPath);
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (id == nullptr) {
        clearException(env);
        // The class reference is released here only on failure; on success it passes to the caller
        // inside info.
        env->DeleteLocalRef(cls);
        eng::log("JNI: static method %s%s not found in %s", method, signature, classPath);
        return false;
    }
    const char* close = std::strchr(signature, ')');
    // The character after ')' is the return type: 'I' for "(I)I", 'V' for "()V".
    info = {env, cls, id, close ? close[1] : 'V', classPath, method};
    return true;
}

std::u16string JniHelper::utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int len = sequenceLength(lead);
        // Stepping one byte, not a whole sequence, lets decoding resume at the next possible lead:
        // a text ending in E2 82 gives two replacements.
        if (len == 0 || i + static_cast<size_t>(len) > utf8.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead. For E2 82 AC, len is 3 and the mask 0x0F, so
        // cp goes 0x2, 0x82, 0x20AC.
        char32_t cp = len == 1 ? lead : (lead & (0xFF >> (len + 1)));
        bool valid = true;
        for (int k = 1; k < len; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (!valid || overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 becomes 0xF600, which gives D83D and
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<size_t>(len);
    }
    return out;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    std::u16string text = utf8ToUtf16(utf8);
    // The length is passed explicitly, so a zero character inside the text does not cut the string
    // short.
    return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}
