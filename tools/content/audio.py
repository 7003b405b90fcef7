"""The game's sounds, synthesised here (no recordings): short effects as
16-bit mono WAV, the menu music as Ogg Vorbis (oggenc with a fixed stream
serial, so the file is the same on every run)."""

import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 22050


def _t(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def _env(n, attack=0.005, decay=0.2):
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-t / max(decay, 1e-4))


def _note(freq, seconds, decay=0.3, harmonics=((1, 1.0),), attack=0.004):
    t = _t(seconds)
    sig = sum(a * np.sin(2 * np.pi * freq * h * t) for h, a in harmonics)
    return sig * _env(len(t), attack, decay)


def _place(buf, sig, at):
    i = int(at * RATE)
    end = min(len(buf), i + len(sig))
    buf[i:end] += sig[:end - i]


def _hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def _norm(sig, peak=0.8):
    m = np.max(np.abs(sig)) or 1.0
    return sig * (peak / m)


def _noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(seconds * RATE))


def _lowpass(sig, alpha):
    out = np.empty_like(sig)
    acc = 0.0
    for i, v in enumerate(sig):
        acc += alpha * (v - acc)
        out[i] = acc
    return out


def write_wav(path, sig):
    data = (np.clip(sig, -1, 1) * 32767).astype("<i2").tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


BELL = ((1, 1.0), (2.01, 0.45), (3.0, 0.2), (4.2, 0.12))
BRASS = ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.12))


def click():
    sig = _note(2200, 0.05, 0.008) * 0.7 + _lowpass(_noise(0.05, 1), 0.5) * _env(int(0.05 * RATE), 0.001, 0.006)
    return _norm(sig, 0.7)


def pickup():
    buf = np.zeros(int(0.5 * RATE))
    for i, m in enumerate((84, 88, 91, 96)):
        _place(buf, _note(_hz(m), 0.35, 0.12, BELL), i * 0.055)
    return _norm(buf, 0.75)


def pickup_wrong():
    t = _t(0.3)
    f = 190 - 80 * t / 0.3
    sig = np.sign(np.sin(2 * np.pi * np.cumsum(f) / RATE)) * 0.5
    sig = _lowpass(sig, 0.25) * _env(len(t), 0.005, 0.12)
    return _norm(sig, 0.7)


def blink():
    buf = np.zeros(int(0.25 * RATE))
    _place(buf, _note(1760, 0.2, 0.05, BELL), 0)
    _place(buf, _note(2637, 0.18, 0.04, BELL) * 0.7, 0.05)
    return _norm(buf, 0.6)


def tictac():
    buf = np.zeros(RATE)
    for at, f in ((0.0, 1900), (0.5, 1350)):
        s = _note(f, 0.06, 0.012, ((1, 1), (2.7, 0.3))) + _lowpass(_noise(0.06, int(f)), 0.6) * _env(
            int(0.06 * RATE), 0.001, 0.004) * 0.5
        _place(buf, s, at)
    return _norm(buf, 0.7)


def game_over_won():
    buf = np.zeros(int(1.9 * RATE))
    seq = [(72, 0.0, 0.18), (76, 0.16, 0.18), (79, 0.32, 0.18), (84, 0.48, 0.9)]
    for m, at, dur in seq:
        _place(buf, _note(_hz(m), dur + 0.4, 0.35, BRASS, attack=0.02), at)
        _place(buf, _note(_hz(m - 12), dur + 0.4, 0.35, BRASS, attack=0.02) * 0.4, at)
    for k in range(6):
        _place(buf, _note(_hz(96 + (k % 3) * 4), 0.3, 0.08, BELL) * 0.3, 0.5 + k * 0.12)
    return _norm(buf, 0.8)


def game_over_fail():
    buf = np.zeros(int(1.8 * RATE))
    for i, m in enumerate((67, 66, 65)):
        _place(buf, _note(_hz(m), 0.5, 0.3, BRASS, attack=0.03), i * 0.38)
    t = _t(0.8)
    f = _hz(64) * (1 + 0.02 * np.sin(2 * np.pi * 6 * t))
    wah = sum(a * np.sin(2 * np.pi * np.cumsum(f * h) / RATE) for h, a in BRASS) * _env(len(t), 0.03, 0.5)
    _place(buf, wah, 1.14)
    return _norm(buf, 0.75)


def wheel_rotation():
    buf = np.zeros(int(0.5 * RATE))
    for k in range(10):
        s = _lowpass(_noise(0.02, 50 + k), 0.7) * _env(int(0.02 * RATE), 0.0005, 0.004)
        _place(buf, s + _note(900 + (k % 2) * 120, 0.02, 0.004) * 0.3, k * 0.05)
    return _norm(buf, 0.6)


def winning_loop():
    buf = np.zeros(int(2.0 * RATE))
    mel = [79, 84, 88, 91, 88, 84, 86, 91]
    for i, m in enumerate(mel):
        _place(buf, _note(_hz(m), 0.4, 0.18, BELL), i * 0.25)
        _place(buf, _note(_hz(m - 24), 0.4, 0.2, ((1, 1), (2, 0.3))) * 0.35, i * 0.25)
    return _norm(buf, 0.75)


def coins_won():
    buf = np.zeros(int(0.8 * RATE))
    for k, (f, at) in enumerate(((3200, 0.0), (3600, 0.08), (3000, 0.17), (3900, 0.25), (3400, 0.36))):
        _place(buf, _note(f, 0.35, 0.08, ((1, 1), (1.5, 0.4), (2.3, 0.3))), at)
    return _norm(buf, 0.7)


def start_button():
    t = _t(0.25)
    f = 300 + 900 * t / 0.25
    sweep = np.sin(2 * np.pi * np.cumsum(f) / RATE) * _env(len(t), 0.01, 0.1) * 0.4
    buf = np.zeros(int(0.5 * RATE))
    _place(buf, sweep, 0)
    _place(buf, _note(_hz(88), 0.3, 0.12, BELL), 0.18)
    return _norm(buf, 0.7)


def wheel_stop():
    s = _note(140, 0.16, 0.04, ((1, 1), (2.3, 0.4))) + _lowpass(_noise(0.16, 9), 0.3) * _env(
        int(0.16 * RATE), 0.001, 0.02)
    return _norm(s, 0.8)


def menu_loop():
    """A gentle 32-second loop: pad chords, a plucked arpeggio and a soft
    bass, in 4/4 at 90 beats a minute."""
    beat = 60 / 90.0
    bars = 12
    n = int(bars * 4 * beat * RATE)
    buf = np.zeros(n)
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]  # Am F C G
    rng = np.random.default_rng(7)

    def pluck(freq, seconds):
        # a Karplus-Strong string
        period = max(2, int(RATE / freq))
        ring = rng.uniform(-1, 1, period)
        out = np.empty(int(seconds * RATE))
        for i in range(len(out)):
            v = ring[i % period]
            out[i] = v
            ring[i % period] = 0.5 * (v + ring[(i + 1) % period]) * 0.996
        return out

    for bar in range(bars):
        ch = chords[bar % 4]
        start = bar * 4 * beat
        # pad
        t = _t(4 * beat)
        pad = sum(np.sin(2 * np.pi * _hz(m) * t) + 0.3 * np.sin(2 * np.pi * _hz(m + 12) * t * 1.002) for m in ch)
        env = np.minimum(1, t / 0.6) * np.minimum(1, (4 * beat - t) / 0.6)
        _place(buf, pad * env * 0.05, start)
        # bass
        _place(buf, _note(_hz(ch[0] - 12), 2 * beat, 0.9, ((1, 1), (2, 0.3))) * 0.22, start)
        _place(buf, _note(_hz(ch[0] - 12), 2 * beat, 0.9, ((1, 1), (2, 0.3))) * 0.18, start + 2 * beat)
        # arpeggio in eighths
        pattern = [0, 1, 2, 1, 0, 2, 1, 2] if bar % 2 == 0 else [0, 2, 1, 2, 0, 1, 2, 1]
        for k, idx in enumerate(pattern):
            m = ch[idx] + 12
            _place(buf, pluck(_hz(m), 0.6) * _env(int(0.6 * RATE), 0.002, 0.35) * 0.16, start + k * beat / 2)
        # a bell melody every other bar
        if bar % 2 == 1:
            mel = [ch[2] + 12, ch[1] + 12, ch[0] + 24]
            for k, m in enumerate(mel):
                _place(buf, _note(_hz(m), 1.2, 0.5, BELL) * 0.12, start + k * beat * 1.5)
    # soft shaker on the off-beats
    for k in range(bars * 8):
        if k % 2 == 1:
            s = _lowpass(_noise(0.05, 100 + k), 0.9) * _env(int(0.05 * RATE), 0.002, 0.015) * 0.03
            _place(buf, s, k * beat / 2)
    return _norm(buf, 0.7)


EFFECTS = {
    "click": click,
    "gameOverWon": game_over_won,
    "gameOverFail": game_over_fail,
    "pickup": pickup,
    "pickupWrong": pickup_wrong,
    "blink": blink,
    "tictac": tictac,
    "wheelRotation_sfx": wheel_rotation,
    "winning_loop": winning_loop,
    "coinsWonSFX": coins_won,
    "startButtonSFX": start_button,
    "wheelStop_sfx": wheel_stop,
}


def build(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name in sorted(EFFECTS):
        write_wav(os.path.join(out_dir, name + ".wav"), EFFECTS[name]())
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "menuLoop.wav")
        write_wav(wav, menu_loop())
        subprocess.run(["oggenc", "-Q", "-q", "3", "--serial", "20260101", "-o",
                        os.path.join(out_dir, "menuLoop.ogg"), wav], check=True)
