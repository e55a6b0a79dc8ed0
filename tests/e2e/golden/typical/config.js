let myTitle = "Geografi";
let theQuestions = [];
theQuestions.push(new Question("Hovedstaden i Norge?", ["Bergen", "Oslo", "Trondheim"], "single", [false, true, false], [0, 5, 0], "Riktig!", "Feil.", "", 3));
theQuestions.push(new Question("Hvilke er primtall?", ["2", "4", "7"], "multiple", [true, false, true], [2, -1, 2], "", "", "tall.png", 3, [0, 2, 4], ["Svakt", "Bra", "Perfekt"]));
theQuestions.push(new Question("Hva heter hovedstaden i Sverige?", [], "text", ["Stockholm", "stockholm"], [5], "Ja!", "Nei.", ""));
