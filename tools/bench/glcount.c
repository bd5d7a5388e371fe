/* Counts a process's GL work for tools/bench/frame-work.py: loaded with LD_PRELOAD into the game's
 * window program, it passes every call it knows on to the real library and, ten times a second, writes
 * the running totals to GLCOUNT_OUT.PID, one "name count" a line (with its own process id, since a
 * program the game starts inherits the preload). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Stands in for a set of GL functions and SDL_GL_SwapWindow, adding to shared atomic totals before
   forwarding each call to the real one. PASS generates the GL wrappers, and each wrapper looks up
   its target through next() on first use. A background thread started at load only reads the
   totals and writes them out, so the drawing code does no file work. The GL types are declared by
   hand and must match the platform's ABI. */
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLbitfield;
typedef float GLfloat;
typedef long GLsizeiptr;
typedef long GLintptr;
typedef unsigned char GLboolean;

/* Running totals are never reset, so a rate comes from subtracting two snapshots. They are atomic
   because the writer thread reads them while wrappers add. */
static atomic_long calls, draws, indices, clears, uploads, swaps;

/* RTLD_NEXT searches only the libraries after this one; an ordinary lookup could find the wrapper
   itself and recurse forever. */
static void* next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "glcount: no %s\n", name);
        abort();
    }
    return f;
}

/* The extra expression runs before the real call and can use the parameters by name; a top-level
   comma in it needs parentheses, or the macro would see another argument. */
#define PASS(ret, name, params, args, extra)            \
    ret name params {                                   \
        static ret(*real) params;                       \
        if (!real) real = (ret(*) params)next(#name);   \
        atomic_fetch_add(&calls, 1);                    \
        extra;                                          \
        return real args;                               \
    }

/* Drawing 6 indices adds 1 to draws and 6 to indices; glDrawArrays adds its vertex count to the
   same total. */
PASS(void, glDrawElements, (GLenum m, GLsizei n, GLenum t, const void* p), (m, n, t, p),
     (atomic_fetch_add(&draws, 1), atomic_fetch_add(&indices, n)))
PASS(void, glDrawArrays, (GLenum m, GLint f, GLsizei n), (m, f, n), (atomic_fetch_add(&draws, 1), atomic_fetch_add(&indices, n)))
PASS(void, glClear, (GLbitfield b), (b), atomic_fetch_add(&clears, 1))
PASS(void, glBufferData, (GLenum t, GLsizeiptr n, const void* d, GLenum u), (t, n, d, u), atomic_fetch_add(&uploads, n))
PASS(void, glTexSubImage2D,
     (GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum ty, const void* p),
     (t, l, x, y, w, h, f, ty, p), atomic_fetch_add(&uploads, (long)w * h * 4))
PASS(void, glBindTexture, (GLenum t, GLuint x), (t, x), (void)0)
PASS(void, glActiveTexture, (GLenum t), (t), (void)0)
PASS(void, glUseProgram, (GLuint p), (p), (void)0)
PASS(void, glBindBuffer, (GLenum t, GLuint b), (t, b), (void)0)
PASS(void, glBindFramebuffer, (GLenum t, GLuint b), (t, b), (void)0)
PASS(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), (void)0)
PASS(void, glVertexAttribPointer, (GLuint i, GLint s, GLenum t, GLboolean n, GLsizei st, const void* p),
     (i, s, t, n, st, p), (void)0)
PASS(void, glEnableVertexAttribArray, (GLuint i), (i), (void)0)
PASS(void, glUniform2f, (GLint l, GLfloat a, GLfloat b), (l, a, b), (void)0)
PASS(void, glEnable, (GLenum c), (c), (void)0)
PASS(void, glDisable, (GLenum c), (c), (void)0)
PASS(void, glBlendFunc, (GLenum s, GLenum d), (s, d), (void)0)
PASS(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a), (void)0)
PASS(void, glCopyTexSubImage2D, (GLenum t, GLint l, GLint xo, GLint yo, GLint x, GLint y, GLsizei w, GLsizei h),
     (t, l, xo, yo, x, y, w, h), (void)0)

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))next("SDL_GL_SwapWindow");
    /* Swaps stay out of the calls total. */
    atomic_fetch_add(&swaps, 1);
    real(window);
}

static void* writer(void* unused) {
    (void)unused;
    const char* out = getenv("GLCOUNT_OUT");
    if (!out) return NULL;
    /* The longest path is 4095 characters, so tmp has room for the suffix. */
    char path[4096], tmp[4200];
    snprintf(path, sizeof path, "%s.%d", out, (int)getpid());
    snprintf(tmp, sizeof tmp, "%s.tmp", path);
    for (;;) {
        FILE* f = fopen(tmp, "w");
        if (f) {
            fprintf(f, "calls %ld\ndraws %ld\nindices %ld\nclears %ld\nuploads %ld\nswaps %ld\n", atomic_load(&calls),
                    atomic_load(&draws), atomic_load(&indices), atomic_load(&clears), atomic_load(&uploads),
                    atomic_load(&swaps));
            fclose(f);
            /* Renaming within one directory replaces the old file in one step, so a reader never
               meets a half-written snapshot. */
            rename(tmp, path);
        }
        usleep(100000);
    }
    return NULL;
}

__attribute__((constructor)) static void start(void) {
    pthread_t t;
    if (pthread_create(&t, NULL, writer, NULL) == 0) pthread_detach(t);
}
