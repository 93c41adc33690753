// The error tone: 1000 Hz, then 500 Hz, each about 55 ms. Where the page may
// not sound (no key pressed yet, or sound blocked), the screen flashes, and a
// screen reader says so.
export function errorTone({ screen, say }) {
  let audio = null;
  return () => {
    try {
      audio = audio || new AudioContext();
      if (audio.state === "suspended") audio.resume();
    } catch (e) {
      audio = null;
    }
    if (!audio || audio.state !== "running") {
      screen.classList.add("flash");
      setTimeout(() => screen.classList.remove("flash"), 110);
      say(["Error tone"]);
      return;
    }
    const start = audio.currentTime;
    [1000, 500].forEach((frequency, i) => {
      const tone = audio.createOscillator();
      const volume = audio.createGain();
      tone.type = "square";
      tone.frequency.value = frequency;
      volume.gain.value = 0.05;
      tone.connect(volume).connect(audio.destination);
      tone.start(start + i * 0.055);
      tone.stop(start + (i + 1) * 0.055);
    });
  };
}
