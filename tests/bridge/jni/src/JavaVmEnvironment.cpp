/*
 * Runs one Java VM for the whole test process and calls static Java methods in it. main registers
 * a global environment that creates the VM and hands it to JniHelper before the first test, and
 * takes it back after the last. The helpers share the VM's JNIEnv, which belongs to the thread
 * that created it, so they must be called on that thread and between start and stop.
 */
#include "JavaVmEnvironment.h"

#include <gtest/gtest.h>

#include <cstdarg>

#include "bridge/jni/JniHelper.h"

namespace {

JavaVM* vm = nullptr;
JNIEnv* mainEnv = nullptr;

std::string classPath(const char* cls) { return std::string("com/hollin/talvex/") + cls; }

// Consumes its argument: the local reference is deleted here, because javaCalls fetches one string
// per recorded part and this thread never returns to Java, which would free them.
std::u16string toU16(JNIEnv* env, jstring text) {
    if (text == nullptr) return u"<null>";
    const jchar* chars = env->GetStringChars(text, nullptr);
    // The length comes from Java, since the characters need not end in a zero. They are copied
    // before the release makes the pointer invalid.
    std::u16string out(reinterpret_cast<const char16_t*>(chars),
                       static_cast<size_t>(env->GetStringLength(text)));
    env->ReleaseStringChars(text, chars);
    env->DeleteLocalRef(text);
    return out;
}

}  // namespace

bool JavaVmEnvironment::start(std::string& error) {
    std::string classpath = std::string("-Djava.class.path=") + TALVEX_JAVA_SIDE_JAR;
    JavaVMOption options[2];
    // The option holds only a pointer, so the string must live until JNI_CreateJavaVM returns.
    options[0].optionString = classpath.data();
    // Checked JNI: misuse such as calling into Java with an exception pending aborts the test.
    std::string checked = "-Xcheck:jni";
    options[1].optionString = checked.data();
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the VM does not know makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    jint status = JNI_CreateJavaVM(&vm, &env, &args);
    if (status != JNI_OK) {
        error = "JNI_CreateJavaVM failed: " + std::to_string(status);
        return false;
    }
    mainEnv = static_cast<JNIEnv*>(env);
    JniHelper::setJavaVM(vm);
    return true;
}

void JavaVmEnvironment::stop() {
    // The bridge lets go of the VM before it is destroyed, so it is never left with a dead
    // pointer.
    JniHelper::setJavaVM(nullptr);
    if (vm != nullptr) vm->DestroyJavaVM();
    vm = nullptr;
    mainEnv = nullptr;
}

JNIEnv* JavaVmEnvironment::env() { return mainEnv; }

void JavaVmEnvironment::callVoid(const char* cls, const char* method, const char* signature, ...) {
    JNIEnv* e = mainEnv;
    jclass c = e->FindClass(classPath(cls).c_str());
    ASSERT_NE(c, nullptr) << cls;
    jmethodID m = e->GetStaticMethodID(c, method, signature);
    ASSERT_NE(m, nullptr) << method;
    // The arguments travel unchecked, so their types must match the signature: "(II)V" needs
    // exactly two ints.
    va_list list;
    va_start(list, signature);
    e->CallStaticVoidMethodV(c, m, list);
    va_end(list);
    EXPECT_FALSE(JniHelper::clearException(e)) << method;
    e->DeleteLocalRef(c);
}

int JavaVmEnvironment::callInt(const char* cls, const char* method, const char* signature, ...) {
    JNIEnv* e = mainEnv;
    jclass c = e->FindClass(classPath(cls).c_str());
    jmethodID m = c ? e->GetStaticMethodID(c, method, signature) : nullptr;
    if (m == nullptr) {
        // The ASSERT macros return without a value and cannot be used in this function, hence a
        // recorded failure and -1.
        ADD_FAILURE() << "missing " << cls << "." << method;
        // A failed lookup leaves a Java exception pending, and checked JNI would abort on a later
        // call.
        e->ExceptionClear();
        return -1;
    }
    va_list list;
    va_start(list, signature);
    jint value = e->CallStaticIntMethodV(c, m, list);
    va_end(list);
    EXPECT_FALSE(JniHelper::clearException(e)) << method;
    e->DeleteLocalRef(c);
    return value;
}

std::vector<std::vector<std::u16string>> JavaVmEnvironment::javaCalls() {
    JNIEnv* e = mainEnv;
    jclass c = e->FindClass(classPath("JavaSideRecord").c_str());
    // The Java record is read piece by piece: count() calls, parts(i) texts in call i, and part(i,
    // j) for one text.
    jmethodID count = e->GetStaticMethodID(c, "count", "()I");
    jmethodID parts = e->GetStaticMethodID(c, "parts", "(I)I");
    jmethodID part = e->GetStaticMethodID(c, "part", "(II)Ljava/lang/String;");
    std::vector<std::vector<std::u16string>> calls;
    jint n = e->CallStaticIntMethod(c, count);
    EXPECT_FALSE(JniHelper::clearException(e));
    for (jint i = 0; i < n; ++i) {
        std::vector<std::u16string> call;
        jint k = e->CallStaticIntMethod(c, parts, i);
        EXPECT_FALSE(JniHelper::clearException(e));
        for (jint j = 0; j < k; ++j) {
            auto text = static_cast<jstring>(e->CallStaticObjectMethod(c, part, i, j));
            EXPECT_FALSE(JniHelper::clearException(e));
            call.push_back(toU16(e, text));
        }
        calls.push_back(call);
    }
    e->DeleteLocalRef(c);
    return calls;
}

void JavaVmEnvironment::resetJavaSide() {
    callVoid("JavaSideRecord", "reset", "()V");
    // Both opens answer 1 unless a test says otherwise, so no reconnect timer starts by accident.
    callVoid("GSCommunicator", "setAnswers", "(II)V", 1, 1);
}

std::u16string ascii16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

namespace {

class JvmGlobal : public testing::Environment {
public:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes GoogleTest skip the tests. TearDown still runs, which is why
        // stop() accepts a VM that is null.
        ASSERT_TRUE(JavaVmEnvironment::start(error)) << error;
    }
    void TearDown() override { JavaVmEnvironment::stop(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest takes ownership of the environment and deletes it.
    testing::AddGlobalTestEnvironment(new JvmGlobal);
    return RUN_ALL_TESTS();
}
