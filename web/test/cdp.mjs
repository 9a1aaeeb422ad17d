// A small client of Chromium's debugging protocol over Debian's node-ws, and the browser's
// start and end: every wait has a time-out and a message saying what did not come.
import { spawn } from "node:child_process";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

const require = createRequire(import.meta.url);
const WebSocket = require("ws");

export function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// Polls `probe` until it returns something truthy; fails after `ms` naming `what`.
export async function waitFor(what, ms, probe, everyMs = 100) {
    const until = Date.now() + ms;
    let last;
    for (;;) {
        try {
            last = await probe();
            if (last) {
                return last;
            }
        } catch (error) {
            last = error;
        }
        if (Date.now() > until) {
            throw new Error(`timed out after ${ms} ms waiting for ${what}` +
                            (last instanceof Error ? ` (${last.message})` : ""));
        }
        await sleep(everyMs);
    }
}

export class Session {
    constructor(socket) {
        this.socket = socket;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
        socket.on("message", (data) => {
            const message = JSON.parse(data.toString());
            if (message.id !== undefined && this.pending.has(message.id)) {
                const { resolve, reject, method } = this.pending.get(message.id);
                this.pending.delete(message.id);
                if (message.error) {
                    reject(new Error(`${method}: ${message.error.message}`));
                } else {
                    resolve(message.result);
                }
            } else if (message.method) {
                for (const listener of this.listeners) {
                    listener(message);
                }
            }
        });
        socket.on("close", () => {
            for (const { reject, method } of this.pending.values()) {
                reject(new Error(`${method}: the browser closed the connection`));
            }
            this.pending.clear();
        });
    }

    send(method, params = {}, sessionId = undefined, timeoutMs = 15000) {
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) {
            message.sessionId = sessionId;
        }
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(`${method}: no answer within ${timeoutMs} ms`));
            }, timeoutMs);
            this.pending.set(id, {
                method,
                resolve: (v) => { clearTimeout(timer); resolve(v); },
                reject: (e) => { clearTimeout(timer); reject(e); },
            });
            this.socket.send(JSON.stringify(message));
        });
    }

    on(listener) {
        this.listeners.push(listener);
    }
}

// A page of the browser, attached through a flat session.
export class Page {
    constructor(session, sessionId) {
        this.session = session;
        this.sessionId = sessionId;
        this.console = [];
        session.on((m) => {
            if (m.sessionId !== sessionId) {
                return;
            }
            if (m.method === "Runtime.consoleAPICalled") {
                this.console.push(m.params.args.map((a) => a.value ?? a.description).join(" "));
            } else if (m.method === "Runtime.exceptionThrown") {
                this.console.push("exception: " + m.params.exceptionDetails.text + " " +
                                  (m.params.exceptionDetails.exception?.description ?? ""));
            }
        });
    }

    send(method, params = {}, timeoutMs = 15000) {
        return this.session.send(method, params, this.sessionId, timeoutMs);
    }

    // The value of a JavaScript expression in the page (awaited when it is a promise).
    async evaluate(expression) {
        const result = await this.send("Runtime.evaluate", {
            expression, returnByValue: true, awaitPromise: true,
        });
        if (result.exceptionDetails) {
            throw new Error(`page: ${result.exceptionDetails.exception?.description ??
                                     result.exceptionDetails.text}`);
        }
        return result.result.value;
    }
}

// The Chromium on PATH (or $CHROMIUM), headless, on a profile folder of the caller's.
export function findChromium() {
    const named = process.env.CHROMIUM;
    if (named) {
        return named;
    }
    for (const dir of (process.env.PATH || "").split(":")) {
        for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
            if (dir && existsSync(join(dir, name))) {
                return join(dir, name);
            }
        }
    }
    throw new Error("no chromium on PATH (set CHROMIUM to its path)");
}

export async function launchBrowser(profile, { width, height }) {
    const args = [
        "--headless=new", "--remote-debugging-port=0", `--user-data-dir=${profile}`,
        "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-quic",
        "--disable-features=Translate,MediaRouter,OptimizationHints",
        // Software WebGL: the machines this runs on have no GPU.
        "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--autoplay-policy=no-user-gesture-required",
        `--window-size=${width},${height}`, "about:blank",
    ];
    // Chromium refuses to start as root inside its sandbox.
    if (process.getuid?.() === 0) {
        args.unshift("--no-sandbox");
    }
    // A browser that ran on this profile before left its port behind.
    const portFile = join(profile, "DevToolsActivePort");
    rmSync(portFile, { force: true });
    const child = spawn(findChromium(), args, { stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (d) => { stderr = (stderr + d.toString()).slice(-4000); });
    const exited = new Promise((resolve) => child.on("exit", resolve));
    let lines;
    try {
        lines = await waitFor("the browser's debugging port", 20000, () => {
            if (child.exitCode !== null) {
                throw new Error(`the browser exited (${child.exitCode}): ${stderr}`);
            }
            return existsSync(portFile) && readFileSync(portFile, "utf8").split("\n");
        });
    } catch (error) {
        child.kill("SIGKILL");
        throw error;
    }
    const url = `ws://127.0.0.1:${lines[0].trim()}${lines[1].trim()}`;
    const socket = new WebSocket(url, { perMessageDeflate: false });
    await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error("no debugging connection in 10 s")), 10000);
        socket.once("open", () => { clearTimeout(timer); resolve(); });
        socket.once("error", (e) => { clearTimeout(timer); reject(e); });
    });
    const session = new Session(socket);
    return {
        session,
        // A new tab; `beforeLoad` is a script run in every document of it before the page's.
        async newPage(url, beforeLoad) {
            const { targetId } = await session.send("Target.createTarget", { url: "about:blank" });
            const { sessionId } = await session.send("Target.attachToTarget",
                                                     { targetId, flatten: true });
            const page = new Page(session, sessionId);
            page.targetId = targetId;
            await page.send("Runtime.enable");
            await page.send("Page.enable");
            await page.send("Emulation.setDeviceMetricsOverride",
                            { width, height, deviceScaleFactor: 1, mobile: false });
            if (beforeLoad) {
                await page.send("Page.addScriptToEvaluateOnNewDocument", { source: beforeLoad });
            }
            if (url) {
                await page.send("Page.navigate", { url });
            }
            return page;
        },
        closePage(page) {
            return session.send("Target.closeTarget", { targetId: page.targetId });
        },
        // Closes the browser as a user would, so the profile's storage is written out.
        async close() {
            try {
                await session.send("Browser.close", {}, undefined, 10000);
            } catch {
                // The browser may go before it answers.
            }
            const gone = await Promise.race([exited.then(() => true), sleep(15000).then(() => false)]);
            if (!gone) {
                child.kill("SIGKILL");
                await exited;
            }
            socket.terminate();
        },
        kill() {
            if (child.exitCode === null) {
                child.kill("SIGKILL");
            }
        },
    };
}
